#include "RequestParser.h"

#include <boost/beast/http/error.hpp>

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
    // The line is whole here: method, target, " HTTP/1.1" and the spaces between.
    const std::size_t line = methodText.size() + 1 + target.size() + 9;
    if (line > limits_.maxRequestLineBytes) {
        own_ = RequestError::kLineTooLong;
        ec = http::error::bad_target;
        return;
    }
    headerBytes_ = line + 2;
    LeaveToTheReader();
    request_.method = method;
    request_.target.assign(target.data(), target.size());
    request_.version = static_cast<unsigned>(version);
}

void RequestParser::on_response_impl(int, string_view, int, error_code& ec) { ec = http::error::bad_method; }

void RequestParser::on_field_impl(http::field name, string_view nameText, string_view value, error_code& ec) {
    // The reader's own header limit counts only the bytes in front of it, and fields
    // it has read are let go of, so the fields read are counted here: the name, ':',
    // the value and CRLF (white space around the value is not seen, so no header within
    // the limit is refused). The final CRLF counts too.
    headerBytes_ += nameText.size() + value.size() + 3;
    if (++fields_ > limits_.maxHeaderCount || headerBytes_ + 2 > limits_.maxHeaderBytes) {
        own_ = RequestError::kHeaderTooLarge;
        ec = http::error::header_limit;
        return;
    }
    LeaveToTheReader();
    // Only the fields the server reads are kept; the rest are counted and dropped.
    std::string* keep = nullptr;
    switch (name) {
        case http::field::content_type: keep = &request_.contentType; break;
        case http::field::if_none_match: keep = &request_.ifNoneMatch; break;
        case http::field::if_modified_since: keep = &request_.ifModifiedSince; break;
        case http::field::range: keep = &request_.range; break;
        default: return;
    }
    if (keep->empty()) keep->assign(value.data(), value.size());
}

void RequestParser::LeaveToTheReader() {
    // What is left of the header limit, for the bytes the reader has not handed on yet.
    const std::size_t left = headerBytes_ < limits_.maxHeaderBytes ? limits_.maxHeaderBytes - headerBytes_ : 1;
    header_limit(static_cast<std::uint32_t>(left));
}

void RequestParser::on_header_impl(error_code&) { request_.keepAlive = keep_alive(); }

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

}  // namespace quorvel::server
