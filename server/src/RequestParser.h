#pragma once
// An HTTP/1.1 request parser (Beast's basic_parser) that keeps only what the
// server reads and refuses a request as soon as it passes a limit, so that no
// request makes the server hold more than the limits allow.
#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::server {

struct HttpLimits {
    std::size_t maxRequestLineBytes = 2048;
    std::size_t maxHeaderCount = 48;
    std::size_t maxHeaderBytes = 8192;  // request line and fields together
    std::size_t maxBodyBytes = 4096;
};

// Why a request could not be read whole.
enum class RequestError {
    kNone,
    kBadRequest,      // not HTTP, or broken framing
    kLineTooLong,     // request line over the limit (414)
    kHeaderTooLarge,  // too many fields or too many header bytes (431)
    kBodyTooLarge,    // body over the limit (413)
};

struct HttpRequest {
    boost::beast::http::verb method = boost::beast::http::verb::unknown;
    std::string target;
    std::string contentType;
    bool contentTypeSent = false;  // a Content-Type field was sent, empty or not
    std::string ifNoneMatch;
    std::string ifModifiedSince;
    std::string range;
    std::string acceptEncoding;  // every Accept-Encoding field, joined by ", "
    std::string body;
    unsigned version = 11;
    bool keepAlive = false;
    RequestError error = RequestError::kNone;
};

class RequestParser final : public boost::beast::http::basic_parser<true> {
public:
    explicit RequestParser(const HttpLimits& limits);

    HttpRequest& Request() { return request_; }
    // True once `unread`, the bytes a connection holds of a request not read yet, lets a
    // parser judge the request line as it would when the whole request came at once:
    // the line has been read or refused, or there are as many bytes as the header may
    // take. Until then more is read before a parser is given them, since a parser given
    // part of the line waits for the end of the header and would not see a line ended
    // by a bare LF.
    static bool RequestLineArrived(std::string_view unread, const HttpLimits& limits);
    // Classifies the error a read of this parser ended with; `unread` is what the read
    // left in its buffer (where an unfinished request starts).
    RequestError Classify(const boost::beast::error_code& ec, std::string_view unread) const;

private:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;

    void on_request_impl(boost::beast::http::verb method, string_view methodText, string_view target, int version,
                         error_code& ec) override;
    void on_response_impl(int, string_view, int, error_code& ec) override;
    void on_field_impl(boost::beast::http::field name, string_view nameText, string_view value,
                       error_code& ec) override;
    void on_header_impl(error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code& ec) override;
    std::size_t on_body_impl(string_view body, error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t size, string_view extensions, error_code& ec) override;
    std::size_t on_chunk_body_impl(std::uint64_t remain, string_view body, error_code& ec) override;
    void on_finish_impl(error_code& ec) override;

    static std::size_t FieldBytes(string_view nameText);
    // True for a Transfer-Encoding value that names the chunked coding alone.
    static bool OnlyChunked(string_view value);

    const HttpLimits& limits_;
    HttpRequest request_;
    std::size_t fields_ = 0;
    std::size_t hosts_ = 0;                   // Host fields seen
    std::size_t headerBytes_ = 0;             // request line and fields so far, every byte as sent
    RequestError own_ = RequestError::kNone;  // a limit this parser enforced itself
    bool lineOnly_ = false;                   // a trial that reads the request line alone
    bool lineRead_ = false;
};

}  // namespace quorvel::server
