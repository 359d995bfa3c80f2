// Built as its own module (see HttpModule.h), never into the engine's library.
#include "engine/HttpModule.h"

#include <httplib.h>

#include <ctime>
#include <exception>

extern "C" __attribute__((visibility("default"))) void quorvel_http_perform(const engine::HttpModuleCall& call,
                                                                            engine::HttpModuleReply& reply) {
    // Nothing may escape into the caller's thread: the library throws on some addresses
    // (a port past any int), and running out of memory throws too.
    try {
        httplib::Client client(call.base);
        const auto secs = static_cast<time_t>(call.timeoutSeconds);
        const auto usecs = static_cast<time_t>((call.timeoutSeconds - static_cast<double>(secs)) * 1e6);
        client.set_connection_timeout(secs, usecs);
        client.set_read_timeout(secs, usecs);
        client.set_write_timeout(secs, usecs);
        client.set_keep_alive(false);
        httplib::Result res = call.method == "POST"
                                  ? client.Post(call.path, call.body, "application/x-www-form-urlencoded")
                                  : client.Get(call.path);
        if (!res) {
            reply.networkError = true;
            reply.error = httplib::to_string(res.error());
            return;
        }
        reply.status = res->status;
        reply.body = res->body;
    } catch (const std::exception& e) {
        reply.networkError = true;
        reply.error = std::string("request failed: ") + e.what();
    } catch (...) {
        reply.networkError = true;
        reply.error = "request failed";
    }
}
