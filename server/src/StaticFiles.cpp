/*
 * Answers web requests with files from one folder, fixed and resolved once when the object is
 * opened. A request path is decoded, checked segment by segment, resolved on disk and compared
 * with the folder before a descriptor is opened. A precompressed copy may then take the place of
 * the plain file, and the size, tag and dates are taken from whichever one is sent. Cache
 * validators are tried next and a byte range last, so the reply is a redirect, an error, a 304, a
 * 416, or a descriptor with an offset and length. Serving is const and reads the disk afresh for
 * each request, so changed files show up without a restart.
 */
#include "StaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/beast/http/verb.hpp>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace quorvel::server {
namespace {

// Serve puts this in front of its redirect locations, so the rest it is given must be what follows
// this prefix in the URL.
constexpr std::string_view kPlay = "/Quorvel/play";

// Returns -1 for anything but a hex digit; DecodePath uses that to refuse an escape,
// HasContentHash to end a run of digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding of a path; nullopt for a broken escape or a control byte (NUL included).
std::optional<std::string> DecodePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            // Two more characters must follow the percent sign: "%41" has size 3, so at i = 0 the
            // test 2 >= 3 lets it through, while "%4" is refused.
            if (i + 2 >= path.size()) return std::nullopt;
            const int hi = HexValue(path[i + 1]);
            const int lo = HexValue(path[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // Tested after decoding, so "%00" is caught too; a NUL would cut the path short where it
        // is passed on as a C string. The cast keeps UTF-8 bytes from 0x80 up, which are negative
        // where char is signed, from looking like control bytes.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
        out.push_back(c);
    }
    return out;
}

// Every segment must be a plain name: no "", ".", ".." or dot names (hidden files).
bool PlainSegments(std::string_view path) {
    std::size_t start = 1;  // after the leading "/"
    while (start < path.size()) {
        // Without a further slash find gives npos, which min turns into the end of the path, so
        // the last segment is checked like the others.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment.front() == '.') return false;
        start = end + 1;
    }
    return true;
}

// Built from fixed English names because strftime would take day and month names from the locale.
// Time 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
std::string HttpDate(std::time_t when) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    // NOLINTNEXTLINE(cert-err33-c): 29 characters into 40
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                  kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// Reads the one format HttpDate writes, as UTC through timegm, since mktime would apply the local
// time zone. Trailing text or another format gives nullopt, and Serve then ignores the condition
// and sends the file.
std::optional<std::time_t> ParseHttpDate(const std::string& text) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    if (!end || *end != '\0') return std::nullopt;
    return timegm(&tm);
}

// Digits alone are accepted: from_chars takes no sign or space for an unsigned type, reports
// overflow in ec, and the end check refuses "12x".
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A run of bytes by start and count, so an empty file is simply {0, 0}, which an inclusive last
// byte could not express.
struct Range {
    std::uint64_t first = 0;
    std::uint64_t length = 0;
};
// Decides the status in Serve: kPart gives 206, kUnsatisfiable 416, and kWhole leaves the
// response's default status.
enum class RangeKind { kWhole, kPart, kUnsatisfiable };

// One "bytes=a-b", "bytes=a-" or "bytes=-n"; anything else (several ranges
// included) is answered with the whole file, as a server may.
RangeKind ParseRange(std::string_view header, std::uint64_t size, Range& range) {
    if (header.empty() || !header.starts_with("bytes=")) return RangeKind::kWhole;
    const std::string_view spec = header.substr(6);
    if (spec.find(',') != std::string_view::npos) return RangeKind::kWhole;
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return RangeKind::kWhole;
    const auto first = ParseNumber(spec.substr(0, dash));
    const auto last = ParseNumber(spec.substr(dash + 1));
    if (!first && !last) return RangeKind::kWhole;
    if (!first) {  // the last n bytes
        if (*last == 0) return RangeKind::kUnsatisfiable;
        // Asking for more than the file has gives all of it: with size 1000, "bytes=-200" becomes
        // {800, 200} and "bytes=-5000" becomes {0, 1000}. The min also keeps size - n from
        // wrapping below zero.
        const std::uint64_t n = std::min(*last, size);
        range = {size - n, n};
        return size == 0 ? RangeKind::kUnsatisfiable : RangeKind::kPart;
    }
    // A reversed range such as "bytes=9-5" is malformed rather than out of reach, so it is ignored
    // instead of answered with 416.
    if (last && *last < *first) return RangeKind::kWhole;
    if (*first >= size) return RangeKind::kUnsatisfiable;
    // The file is not empty here, as first < size, so size - 1 cannot wrap. With size 1000,
    // "bytes=990-2000" ends at 999 and has length 10, and "bytes=900-" has length 100.
    const std::uint64_t end = last ? std::min(*last, size - 1) : size - 1;
    range = {*first, end - *first + 1};
    return RangeKind::kPart;
}

// Whether an Accept-Encoding list accepts `coding` ("br", "gzip"): named, or by "*",
// with a weight above zero. Names are case-insensitive; "x-gzip" counts as "gzip".
bool AcceptsCoding(std::string_view header, std::string_view coding) {
    // Kept apart so that a coding's own entry beats the wildcard wherever it stands: "gzip;q=0, *"
    // refuses gzip but accepts br.
    std::optional<bool> named, any;
    std::size_t start = 0;
    while (start <= header.size()) {
        const std::size_t end = std::min(header.find(',', start), header.size());
        std::string_view item = header.substr(start, end - start);
        start = end + 1;
        const std::size_t semi = item.find(';');
        std::string_view name = item.substr(0, semi);
        std::string_view params = semi == std::string_view::npos ? std::string_view() : item.substr(semi + 1);
        const auto trim = [](std::string_view t) {
            while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
            while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
            return t;
        };
        name = trim(name);
        params = trim(params);
        bool weighted = true;
        if (params.size() >= 2 && (params[0] == 'q' || params[0] == 'Q') && params[1] == '=') {
            // q=0, q=0.0, q=0.000: refused; any other weight accepts.
            const std::string_view q = trim(params.substr(2));
            // A weight is zero when it holds nothing but zeros and dots, so no number has to be
            // parsed; "0.5" is accepted because of its 5.
            weighted = q.find_first_not_of("0.") != std::string_view::npos;
        }
        const auto same = [](std::string_view a, std::string_view b) {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                // Lower-cases the header's side alone, so the coding passed in must already be
                // lower case.
                if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
            }
            return true;
        };
        if (same(name, coding) || (coding == "gzip" && same(name, "x-gzip"))) named = weighted;
        else if (name == "*") any = weighted;
        if (end == header.size()) break;
    }
    // With neither an entry of its own nor a wildcard the coding is refused, so an empty header
    // gets the plain file.
    return named ? *named : any.value_or(false);
}

// The tag is searched with its quotes, so it cannot match a mere part of a longer tag, and a W/
// prefix in front of it makes no difference.
bool EtagMatches(std::string_view header, std::string_view etag) {
    // "*" or a list of tags, weak or strong: revalidation compares weakly.
    return header.find('*') != std::string_view::npos || header.find(etag) != std::string_view::npos;
}

}  // namespace

// The root is stored resolved because Serve compares it with resolved file paths; an unresolved
// link here would make every file look outside. If root is a link that is later pointed elsewhere,
// the old target stays in use until the next Open.
std::unique_ptr<StaticFiles> StaticFiles::Open(const std::string& root, std::string& error) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (!realpath(root.c_str(), resolved) || stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "web_root: " + root + " is not a folder";
        return nullptr;
    }
    std::string text(resolved);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return std::unique_ptr<StaticFiles>(new StaticFiles(std::move(text)));
}

// The extension is matched exactly, case included, so "A.PNG" and a name without a dot both get
// application/octet-stream.
std::string_view StaticFiles::MimeType(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    struct Type {
        std::string_view ext, type;
    };
    // Serve sends nosniff, so browsers hold to these types; a new extension for scripts or style
    // sheets needs a row here to be usable.
    static constexpr Type kTypes[] = {
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"wasm", "application/wasm"},
        {"data", "application/octet-stream"},
        {"png", "image/png"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"webp", "image/webp"},
        {"txt", "text/plain; charset=utf-8"},
        {"wav", "audio/wav"},
        {"ogg", "audio/ogg"},
        {"ttf", "font/ttf"},
        {"woff2", "font/woff2"},
        {"webmanifest", "application/manifest+json"},
    };
    for (const Type& type : kTypes) {
        if (ext == type.ext) return type.type;
    }
    return "application/octet-stream";
}

// A match makes Serve let caches keep the file for a year without asking again, so a file with
// such a name must get a new name when its contents change.
bool StaticFiles::HasContentHash(std::string_view name) {
    // A part of the name, between "." or "-" separators, of at least 8 hex digits
    // ("quorvel.3f2a9c1b.wasm", "index-0a1b2c3d4e.js"); not the extension.
    const std::size_t dot = name.rfind('.');
    const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    std::size_t run = 0;
    // True once the current part began after a separator and has held hex digits alone. It starts
    // false, so the first part does not count: "deadbeef.js" has no hash, "app.deadbeef.js" has
    // one.
    bool startsPart = false;
    for (std::size_t i = 0; i <= stem.size(); ++i) {
        // A dot is added past the end so that the last part is judged by the same branch as the
        // others.
        const char c = i < stem.size() ? stem[i] : '.';
        if (c == '.' || c == '-') {
            if (startsPart && run >= 8) return true;
            run = 0;
            startsPart = true;
        } else if (HexValue(c) >= 0) {
            ++run;
        } else {
            run = 0;
            startsPart = false;
            // Skip to the next separator.
            while (i + 1 < stem.size() && stem[i + 1] != '.' && stem[i + 1] != '-') ++i;
        }
    }
    return false;
}

// The outcome is set to string literals, so the view stays valid after the return. HEAD takes the
// same path as GET and differs in headOnly alone, which keeps the headers of both equal.
HttpResponse StaticFiles::Serve(const HttpRequest& request, std::string_view rest, std::string_view& outcome) const {
    HttpResponse response;
    response.headOnly = request.method == boost::beast::http::verb::head;
    // Moves the response out, as redirect does, so the result must be returned at once and the
    // response not touched again.
    const auto fail = [&](int status, std::string_view why) {
        response.status = status;
        response.contentType = "text/plain; charset=utf-8";
        response.body = status == 404 ? "Not Found\n" : status == 400 ? "Bad Request\n" : "Error\n";
        outcome = why;
        return std::move(response);
    };
    const auto redirect = [&](std::string location) {
        response.status = 301;
        response.headers = {{"Location", std::move(location)}};
        outcome = "redirect";
        return std::move(response);
    };
    // Without the final slash a browser would resolve the page's relative links against the parent
    // path.
    if (rest.empty()) return redirect(std::string(kPlay) + "/");
    const auto decoded = DecodePath(rest);
    if (!decoded) return fail(400, "bad_path");
    // Not empty, since the rest is not empty and each character or escape decodes to one byte;
    // back() relies on this.
    std::string relative = *decoded;
    if (relative.back() == '/') relative += "index.html";
    // Runs on the decoded text, so "%2e%2e" is refused like ".." and "%2F" counts as a separator.
    if (!PlainSegments(relative)) return fail(404, "bad_path");

    // The resolved file, symbolic links followed, must still lie in the folder.
    const std::string wanted = root_ + relative;
    char resolved[PATH_MAX];
    if (!realpath(wanted.c_str(), resolved)) return fail(404, "not_found");
    const std::string_view real(resolved);
    // The slash test keeps out neighbours that share the prefix: with root "/srv/web", the path
    // "/srv/webold/a" starts with it but has "o" where the slash must be.
    if (!real.starts_with(root_) || real.size() <= root_.size() || real[root_.size()] != '/') {
        return fail(404, "outside");
    }
    // NOFOLLOW refuses a link put in place of the file after it was resolved, and NONBLOCK keeps
    // the open of a FIFO from hanging before the type check below.
    const int fd = ::open(resolved, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return fail(404, "not_found");
    FileBody file;
    file.fd = fd;
    struct stat info {};
    if (fstat(fd, &info) != 0) return fail(404, "not_found");
    // Uses the rest as received, still percent-encoded, because the decoded form may hold
    // characters that do not belong in a Location header.
    if (S_ISDIR(info.st_mode)) return redirect(std::string(kPlay) + std::string(rest) + "/");
    if (!S_ISREG(info.st_mode)) return fail(404, "not_found");

    // A Brotli or gzip copy made at build time (NAME.br, NAME.gz beside NAME) goes to a
    // client that accepts it. A range asks for bytes of the file itself, so it is served
    // from the plain file. Caches keep the copies apart by Accept-Encoding.
    const std::string_view name = std::string_view(relative).substr(relative.rfind('/') + 1);
    std::string_view coding;
    bool hasCopies = false;
    struct Copy {
        const char* suffix;
        std::string_view coding;
    };
    // Order is preference: when a client accepts both, Brotli is taken whatever the weights say.
    static constexpr Copy kCopies[] = {{".br", "br"}, {".gz", "gzip"}};
    for (const Copy& copy : kCopies) {
        struct stat copyInfo {};
        const std::string copyPath = std::string(resolved) + copy.suffix;
        if (lstat(copyPath.c_str(), &copyInfo) != 0 || !S_ISREG(copyInfo.st_mode)) continue;
        // Set before the client's wishes are looked at, so the plain reply carries Vary as well;
        // otherwise a cache could hand it to clients that would get a copy.
        hasCopies = true;
        if (!coding.empty() || !request.range.empty() || !AcceptsCoding(request.acceptEncoding, copy.coding)) continue;
        const int copyFd = ::open(copyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (copyFd < 0) continue;
        if (fstat(copyFd, &copyInfo) != 0 || !S_ISREG(copyInfo.st_mode)) {
            ::close(copyFd);
            continue;
        }
        ::close(file.fd);
        file.fd = copyFd;
        // From here on size, tag and Last-Modified describe the copy, whose length is the one to
        // be sent.
        info = copyInfo;
        coding = copy.coding;
    }

    const auto size = static_cast<std::uint64_t>(info.st_size);
    const auto mtimeNs = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1'000'000'000ULL +
                         static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
    char tag[64];
    // NOLINTNEXTLINE(cert-err33-c): at most 40 characters into 64
    std::snprintf(tag, sizeof tag, "\"%llx-%llx%s\"", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(mtimeNs),
                  coding.empty()   ? ""
                  : coding == "br" ? "-br"
                                   : "-gz");
    // Size and modification time in hex, plus the coding: a plain file of 4096 bytes gives a tag
    // starting with "1000-. The suffix keeps a copy's tag apart from the plain file's.
    const std::string etag = tag;
    response.headers = {
        {"ETag", etag},
        {"Last-Modified", HttpDate(info.st_mtim.tv_sec)},
        {"Cache-Control", HasContentHash(name) ? "public, max-age=31536000, immutable" : "no-cache"},
        {"Accept-Ranges", "bytes"},
        {"X-Content-Type-Options", "nosniff"},
    };
    if (!coding.empty()) response.headers.emplace_back("Content-Encoding", std::string(coding));
    if (hasCopies) response.headers.emplace_back("Vary", "Accept-Encoding");
    response.contentType = std::string(MimeType(name));

    // If-None-Match wins and the date is then not looked at, as HTTP requires; the tag sees
    // changes within one second, which the date cannot.
    bool notModified = false;
    if (!request.ifNoneMatch.empty()) {
        notModified = EtagMatches(request.ifNoneMatch, etag);
    } else if (!request.ifModifiedSince.empty()) {
        const auto since = ParseHttpDate(request.ifModifiedSince);
        notModified = since && info.st_mtim.tv_sec <= *since;
    }
    if (notModified) {
        response.status = 304;
        response.contentType.clear();
        outcome = "not_modified";
        return response;
    }

    // A range implies the plain file, as the loop above skips copies when one is asked for, so
    // offsets count bytes of the file itself.
    Range range;
    switch (ParseRange(request.range, size, range)) {
        case RangeKind::kUnsatisfiable:
            response.status = 416;
            response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            response.contentType = "text/plain; charset=utf-8";
            outcome = "bad_range";
            return response;
        case RangeKind::kPart:
            response.status = 206;
            // Content-Range names the last byte inclusively: {0, 100} of 1000 bytes is written as
            // "bytes 0-99/1000".
            response.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                               std::to_string(range.first + range.length - 1) + "/" +
                                                               std::to_string(size));
            break;
        case RangeKind::kWhole: range = {0, size}; break;
    }
    // The descriptor is handed over with the response here, so the body is read from the very file
    // that was checked, even if its name is replaced meanwhile.
    file.offset = range.first;
    file.length = range.length;
    response.file = std::move(file);
    outcome = "ok";
    return response;
}

}  // namespace quorvel::server
