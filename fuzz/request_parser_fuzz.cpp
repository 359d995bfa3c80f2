// The server's HTTP request parser as a connection uses it: requests read one after
// another from the same buffer (keep-alive, pipelined), each by a fresh RequestParser,
// the bytes arriving in pieces. The first byte picks the limits (the defaults or the
// smallest the settings allow) and how the rest is cut into pieces.
//
// Promises: a request is accepted exactly when no error is classified; an accepted
// request keeps its request line, header and body within the limits, every byte of the
// header counted as sent (white space and line ends too); a request line is called too
// long only when it is; the same bytes give the same requests however they are cut;
// and a request line ended by a bare LF is refused alike however it is cut.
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
    bool bareLfLine;
    bool operator==(const Outcome&) const = default;
};

// Length of the line that starts at `from`, without its CRLF (or up to the end).
std::size_t LineLength(std::string_view bytes, std::size_t from) {
    const std::size_t end = bytes.find("\r\n", from);
    return (end == std::string_view::npos ? bytes.size() : end) - from;
}

// Bytes of the header that starts at `from`: the request line, the fields and the
// empty line that ends them (or up to the end).
std::size_t HeaderBytes(std::string_view bytes, std::size_t from) {
    const std::size_t end = bytes.find("\r\n\r\n", from);
    return (end == std::string_view::npos ? bytes.size() : end + 4) - from;
}

// True when the request that starts at `from` has a request line ended by a bare LF.
bool BareLfLine(std::string_view bytes, std::size_t from) {
    const std::size_t lf = bytes.find('\n', from);
    return lf != std::string_view::npos && (lf == from || bytes[lf - 1] != '\r');
}

std::vector<Outcome> Serve(std::string_view bytes, const HttpLimits& limits, std::uint32_t seed) {
    boost::beast::flat_buffer buffer(limits.maxHeaderBytes + limits.maxBodyBytes + kFirstRead);
    PieceStream stream(bytes, seed);
    std::vector<Outcome> out;
    for (int i = 0; i < kMostRequests; ++i) {
        const std::size_t start = stream.Position() - buffer.size();
        const auto unread = [&buffer] {
            return std::string_view(static_cast<const char*>(buffer.data().data()), buffer.data().size());
        };
        boost::beast::error_code ec;
        while (!ec && !RequestParser::RequestLineArrived(unread(), limits)) {
            buffer.commit(stream.read_some(buffer.prepare(kFirstRead), ec));
        }
        if (ec) break;  // the client went away
        RequestParser parser(limits);
        http::read(stream, buffer, parser, ec);
        if (ec && !IsHttpError(ec)) break;  // the client went away
        HttpRequest& request = parser.Request();
        request.error = parser.Classify(ec, unread());
        FUZZ_CHECK((request.error == RequestError::kNone) == !ec, "an error is classified exactly when there is one");
        if (!ec) {
            FUZZ_CHECK(parser.is_done() && !request.target.empty(), "an accepted request is whole");
            FUZZ_CHECK(LineLength(bytes, start) <= limits.maxRequestLineBytes, "request line within its limit");
            FUZZ_CHECK(HeaderBytes(bytes, start) <= limits.maxHeaderBytes, "every header byte within the limit");
            FUZZ_CHECK(request.body.size() <= limits.maxBodyBytes, "body within its limit");
            for (const std::string* kept :
                 {&request.contentType, &request.ifNoneMatch, &request.ifModifiedSince, &request.range}) {
                FUZZ_CHECK(kept->size() <= limits.maxHeaderBytes, "kept field within the header limit");
            }
        }
        if (request.error == RequestError::kLineTooLong) {
            FUZZ_CHECK(LineLength(bytes, start) > limits.maxRequestLineBytes, "only a long request line is too long");
        }
        if (BareLfLine(bytes, start)) {
            FUZZ_CHECK(request.error == RequestError::kBadRequest || request.error == RequestError::kLineTooLong,
                       "a request line ended by a bare LF is refused");
        }
        out.push_back({request.method, request.target, request.contentType, request.ifNoneMatch,
                       request.ifModifiedSince, request.range, request.body, request.version, request.keepAlive,
                       request.error, BareLfLine(bytes, start)});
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
    FUZZ_CHECK(Accepted(whole) == Accepted(pieces), "as many requests accepted however the bytes are cut");
    FUZZ_CHECK(std::equal(whole.begin(), whole.begin() + static_cast<long>(Accepted(whole)), pieces.begin()),
               "the same accepted requests however the bytes are cut");
    // A request line ended by a bare LF gets one answer, and no cut waits on it.
    const std::size_t next = Accepted(whole);
    if (next < whole.size() && whole[next].bareLfLine) {
        FUZZ_CHECK(next < pieces.size() && pieces[next].error == whole[next].error,
                   "a request line ended by a bare LF is refused alike however it is cut");
    }
    return 0;
}
