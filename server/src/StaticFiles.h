#pragma once
// The game's web build, served from one folder under /Quorvel/play/: GET and HEAD,
// MIME types by extension, ETag and Last-Modified with revalidation (long caching
// only for names that carry a content hash), single byte ranges, and files sent
// in bounded pieces. No request can name anything outside the folder: "..", dot
// names, encoded NULs and symbolic links that lead out are refused.
#include <memory>
#include <string>
#include <string_view>

#include "HttpCore.h"

namespace quorvel::server {

class StaticFiles {
public:
    // nullptr and a message when `root` is not a readable folder.
    static std::unique_ptr<StaticFiles> Open(const std::string& root, std::string& error);

    // `rest` is the path after "/Quorvel/play" as sent ("" or "/…", still
    // percent-encoded); `outcome` is set for the access log.
    HttpResponse Serve(const HttpRequest& request, std::string_view rest, std::string_view& outcome) const;

    // For tests: the MIME type of a file name, and whether the name carries a content hash.
    static std::string_view MimeType(std::string_view name);
    static bool HasContentHash(std::string_view name);

private:
    explicit StaticFiles(std::string root) : root_(std::move(root)) {}
    std::string root_;  // resolved, without a trailing "/"
};

}  // namespace quorvel::server
