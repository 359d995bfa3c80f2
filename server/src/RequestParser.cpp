#include "RequestParser.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/rfc7230.hpp>

namespace quorvel::server {

namespace http = boost::beast::http;

RequestParser::RequestParser(const HttpLimits& limits) : limits_(limits) {
    header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
    body_limit(limits.maxBodyBytes);
}

RequestError RequestParser::Classify(const boost::beast::error_code& ec, std::string_view unread) const {
    if (!ec) return RequestError::kNone;
    if (own_ != RequestError::kNone) return own_;
    if (ec == http::error::header_limit || ec == boost::beast::http::error::buffer_overflow) {
        if (!request_.target.empty()) return RequestError::kHeaderTooLarge;
        // The reader may wait for the whole header before it reads the request line, so
        // the line is looked for in what it left unread: too many header bytes are a
        // request line too long only when that line has not ended within its limit.
        const std::size_t lineEnd = unread.find("\r\n");
        const bool lineTooLong = lineEnd == std::string_view::npos || lineEnd > limits_.maxRequestLineBytes;
        return lineTooLong ? RequestError::kLineTooLong : RequestError::kHeaderTooLarge;
    }
    if (ec == http::error::body_limit) return RequestError::kBodyTooLarge;
    return RequestError::kBadRequest;
}

void RequestParser::on_request_impl(http::verb method, string_view methodText, string_view target, int version,
                                    error_code& ec) {
    if (lineOnly_) {
        // A trial of the line alone: stop here, with the line known to be read.
        lineRead_ = true;
        ec = http::error::end_of_stream;
        return;
    }
    // The line is whole here: method, target, " HTTP/1.1" and the spaces between.
    const std::size_t line = methodText.size() + 1 + target.size() + 9;
    if (line > limits_.maxRequestLineBytes) {
        own_ = RequestError::kLineTooLong;
        ec = http::error::bad_target;
        return;
    }
    // The header limit of the reader itself stays whole: it is what the reader may hold
    // of a field not ended yet. Lowered as fields are read it would be compared, within
    // one read, with bytes counted before them and refuse a header within the limit.
    headerBytes_ = line + 2;
    if (headerBytes_ + 2 > limits_.maxHeaderBytes) {
        own_ = RequestError::kHeaderTooLarge;
        ec = http::error::header_limit;
        return;
    }
    request_.method = method;
    request_.target.assign(target.data(), target.size());
    request_.version = static_cast<unsigned>(version);
}

void RequestParser::on_response_impl(int, string_view, int, error_code& ec) { ec = http::error::bad_method; }

void RequestParser::on_field_impl(http::field name, string_view nameText, string_view value, error_code& ec) {
    // The reader's own header limit counts only the bytes in front of it, and fields
    // it has read are let go of, so each field read is counted here as it was sent:
    // this count holds the header to its limit, however the bytes arrive.
    // The final CRLF counts too.
    headerBytes_ += FieldBytes(nameText);
    if (++fields_ > limits_.maxHeaderCount || headerBytes_ + 2 > limits_.maxHeaderBytes) {
        own_ = RequestError::kHeaderTooLarge;
        ec = http::error::header_limit;
        return;
    }
    if (name == http::field::host) ++hosts_;
    if (name == http::field::transfer_encoding && !OnlyChunked(value)) {
        // A coding this server does not decode leaves the body's length unknown: read
        // on, its bytes would be taken for the next request (RFC 9112, 6.3).
        own_ = RequestError::kBadRequest;
        ec = http::error::bad_transfer_encoding;
        return;
    }
    // Only the fields the server reads are kept; the rest are counted and dropped.
    std::string* keep = nullptr;
    switch (name) {
        case http::field::content_type:
            keep = &request_.contentType;
            if (request_.contentTypeSent) return;  // the first one counts
            request_.contentTypeSent = true;
            break;
        case http::field::if_none_match: keep = &request_.ifNoneMatch; break;
        case http::field::if_modified_since: keep = &request_.ifModifiedSince; break;
        case http::field::range: keep = &request_.range; break;
        case http::field::accept_encoding:
            // A list field: several lines mean one list.
            if (!request_.acceptEncoding.empty()) request_.acceptEncoding += ", ";
            request_.acceptEncoding.append(value.data(), value.size());
            return;
        default: return;
    }
    if (keep->empty()) keep->assign(value.data(), value.size());
}

std::size_t RequestParser::FieldBytes(string_view nameText) {
    // The reader hands a field on only once it has seen the field's last CRLF and the
    // byte after it (to tell a folded line), all in the bytes it was given, with the
    // name pointing at the field's first byte. So the field runs from there to the
    // first CRLF not followed by SP or HTAB: the name, ':', the white space around the
    // value, any folded lines and the line end, as the client sent them.
    const char* const first = nameText.data();
    const char* p = first + nameText.size() + 1;
    for (;; ++p) {
        if (p[0] == '\r' && p[1] == '\n' && p[2] != ' ' && p[2] != '\t') break;
    }
    return static_cast<std::size_t>(p + 2 - first);
}

bool RequestParser::OnlyChunked(string_view value) {
    // The list's elements, white space and empty elements aside, must all be
    // "chunked" (the parser refuses it twice), and there must be one.
    bool any = false;
    for (const auto& coding : http::token_list{value}) {
        if (!boost::beast::iequals(coding, "chunked")) return false;
        any = true;
    }
    return any;
}

void RequestParser::on_header_impl(error_code& ec) {
    // One Host, and HTTP/1.1 must send it (RFC 9112, 3.2).
    if (hosts_ > 1 || (hosts_ == 0 && request_.version >= 11)) {
        own_ = RequestError::kBadRequest;
        ec = http::error::bad_value;
        return;
    }
    request_.keepAlive = keep_alive();
}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) {
    // The parser has checked the length against the body limit already.
    if (length) request_.body.reserve(static_cast<std::size_t>(*length));
}

std::size_t RequestParser::on_body_impl(string_view body, error_code&) {
    request_.body.append(body.data(), body.size());
    return body.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t, string_view, error_code&) {}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code& ec) {
    // The parser bounds chunked bodies by the body limit as well; checked here too
    // so that the string never grows past it.
    if (request_.body.size() + body.size() > limits_.maxBodyBytes) {
        ec = http::error::body_limit;
        return 0;
    }
    request_.body.append(body.data(), body.size());
    return body.size();
}

void RequestParser::on_finish_impl(error_code&) {}

bool RequestParser::RequestLineArrived(std::string_view unread, const HttpLimits& limits) {
    if (unread.size() >= limits.maxHeaderBytes) return true;
    // A parser given the bytes so far reads the line or refuses it when it can; it
    // waits only for more of a line that may still be good. The trial stops after the
    // line, so what follows it is parsed once.
    RequestParser trial(limits);
    trial.lineOnly_ = true;
    boost::beast::error_code ec;
    trial.put(boost::asio::const_buffer(unread.data(), unread.size()), ec);
    return trial.lineRead_ || ec != http::error::need_more;
}

}  // namespace quorvel::server
