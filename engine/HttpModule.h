#pragma once
// The HTTP client's own module (libquorvel_http.so): cpp-httplib and, through it, OpenSSL
// are loaded with it on the first exchange, not with the program, which then starts
// without them (about 3.5 MiB resident and 3 ms of loading at every start).
#include <string>

namespace engine {

struct HttpModuleCall {
    std::string method;  // "GET" or "POST"
    std::string base;    // "scheme://host[:port]"
    std::string path;    // "/path?query"
    std::string body;    // a POST's form, encoded
    double timeoutSeconds = 10;
};

struct HttpModuleReply {
    bool networkError = false;
    int status = 0;
    std::string body;
    std::string error;
};

// The module's one entry point, looked up by this name.
using HttpModulePerform = void (*)(const HttpModuleCall& call, HttpModuleReply& reply);
inline constexpr const char* kHttpModuleEntry = "quorvel_http_perform";

}  // namespace engine
