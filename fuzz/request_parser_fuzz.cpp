// The server's HTTP request parser as a connection uses it: requests read one after
// another from the same buffer (keep-alive, pipelined), each by a fresh RequestParser,
// the bytes arriving in pieces. The first byte picks the limits (the defaults or the
// smallest the settings allow) and how the rest is cut into pieces.
//
// Promises: a request is accepted exactly when no error is classified; an accepted
// request keeps its request line, header and body within the limits; a request line
// is called too long only when it is; and the same bytes give the same requests
// however they are cut, but for two things the cut may change. How a broken request is
// refused: a request line ended by a bare LF is refused at once when it arrives whole,
// while in pieces the reader waits for the end of the header, up to its limit or the
// deadline. And a header near its limit: white space around the values of fields the
// reader has already let go of is not counted, so the one cut may refuse as too large
// what the other accepts.
#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/system/system_error.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RequestParser.h"
#include "fuzz/FuzzCheck.h"

namespace {

namespace http = boost::beast::http;
using quorvel::server::HttpLimits;
using quorvel::server::HttpRequest;
using quorvel::server::RequestError;
using quorvel::server::RequestParser;

// What a connection reads at once before the request is parsed, as the server does.
constexpr std::size_t kFirstRead = 1024;
constexpr int kMostRequests = 32;

// A client whose bytes arrive in pieces: all at once (seed 0), or pieces of 1 to 64
// bytes in a fixed pseudo-random order.
class PieceStream {
public:
    PieceStream(std::string_view bytes, std::uint32_t seed) : bytes_(bytes), state_(seed) {}

    template <class Buffers>
    std::size_t read_some(const Buffers& buffers, boost::beast::error_code& ec) {
        if (at_ == bytes_.size()) {
            ec = boost::asio::error::eof;
            return 0;
        }
        std::size_t piece = bytes_.size() - at_;
        if (state_ != 0) {
            state_ = state_ * 1103515245u + 12345u;
            piece = std::min<std::size_t>(piece, 1 + ((state_ >> 16) % 64));
        }
        const std::size_t n = boost::asio::buffer_copy(buffers, boost::asio::buffer(bytes_.data() + at_, piece));
        at_ += n;
        ec = {};
        return n;
    }

    template <class Buffers>
    std::size_t read_some(const Buffers& buffers) {
        boost::beast::error_code ec;
        const std::size_t n = read_some(buffers, ec);
        if (ec) throw boost::system::system_error(ec);
        return n;
    }

    std::size_t Position() const { return at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::uint32_t state_;
};

// An error of the HTTP reader about the request itself, not the client leaving.
bool IsHttpError(const boost::beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::end_of_stream).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

struct Outcome {
    http::verb method;
    std::string target, contentType, ifNoneMatch, ifModifiedSince, range, body;
    unsigned version;
    bool keepAlive;
    RequestError error;
    bool operator==(const Outcome&) const = default;
};

// Length of the line that starts at `from`, without its CRLF (or up to the end).
std::size_t LineLength(std::string_view bytes, std::size_t from) {
    const std::size_t end = bytes.find("\r\n", from);
    return (end == std::string_view::npos ? bytes.size() : end) - from;
}

// Bytes of the header that starts at `from` other than white space and line ends
// (white space around a field's value is not held to the limit).
std::size_t VisibleHeaderBytes(std::string_view bytes, std::size_t from) {
    const std::size_t end = bytes.find("\r\n\r\n", from);
    const std::string_view header =
        bytes.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    return static_cast<std::size_t>(std::count_if(
        header.begin(), header.end(), [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }));
}

std::vector<Outcome> Serve(std::string_view bytes, const HttpLimits& limits, std::uint32_t seed) {
    boost::beast::flat_buffer buffer(limits.maxHeaderBytes + limits.maxBodyBytes + kFirstRead);
    PieceStream stream(bytes, seed);
    std::vector<Outcome> out;
    for (int i = 0; i < kMostRequests; ++i) {
        const std::size_t start = stream.Position() - buffer.size();
        RequestParser parser(limits);
        boost::beast::error_code ec;
        http::read(stream, buffer, parser, ec);
        if (ec && !IsHttpError(ec)) break;  // the client went away
        HttpRequest& request = parser.Request();
        request.error =
            parser.Classify(ec, std::string_view(static_cast<const char*>(buffer.data().data()), buffer.data().size()));
        FUZZ_CHECK((request.error == RequestError::kNone) == !ec, "an error is classified exactly when there is one");
        if (!ec) {
            FUZZ_CHECK(parser.is_done() && !request.target.empty(), "an accepted request is whole");
            FUZZ_CHECK(LineLength(bytes, start) <= limits.maxRequestLineBytes, "request line within its limit");
            FUZZ_CHECK(VisibleHeaderBytes(bytes, start) <= limits.maxHeaderBytes, "header within its limit");
            FUZZ_CHECK(request.body.size() <= limits.maxBodyBytes, "body within its limit");
            for (const std::string* kept :
                 {&request.contentType, &request.ifNoneMatch, &request.ifModifiedSince, &request.range}) {
                FUZZ_CHECK(kept->size() <= limits.maxHeaderBytes, "kept field within the header limit");
            }
        }
        if (request.error == RequestError::kLineTooLong) {
            FUZZ_CHECK(LineLength(bytes, start) > limits.maxRequestLineBytes, "only a long request line is too long");
        }
        out.push_back({request.method, request.target, request.contentType, request.ifNoneMatch,
                       request.ifModifiedSince, request.range, request.body, request.version, request.keepAlive,
                       request.error});
        if (ec || !request.keepAlive) break;
    }
    return out;
}

// The number of requests read before the first refusal.
std::size_t Accepted(const std::vector<Outcome>& outcomes) {
    return !outcomes.empty() && outcomes.back().error != RequestError::kNone ? outcomes.size() - 1 : outcomes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    HttpLimits limits;  // the server's defaults
    if (data[0] & 1) {
        // The smallest limits the settings take, so that short inputs reach them.
        limits = {.maxRequestLineBytes = 256, .maxHeaderCount = 8, .maxHeaderBytes = 1024, .maxBodyBytes = 256};
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<Outcome> whole = Serve(bytes, limits, 0);
    const std::vector<Outcome> pieces = Serve(bytes, limits, 1u + (data[0] >> 1));
    const std::size_t common = std::min(Accepted(whole), Accepted(pieces));
    FUZZ_CHECK(std::equal(whole.begin(), whole.begin() + static_cast<long>(common), pieces.begin()),
               "the same accepted requests however the bytes are cut");
    if (Accepted(whole) != Accepted(pieces)) {
        const std::vector<Outcome>& shorter = Accepted(whole) < Accepted(pieces) ? whole : pieces;
        FUZZ_CHECK(common < shorter.size() && shorter[common].error == RequestError::kHeaderTooLarge,
                   "only a header near its limit is accepted or refused by the cut");
    }
    return 0;
}
