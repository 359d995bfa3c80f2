// The HTTP side under hostile clients: a request has a deadline from its first byte
// to its last, idle connections are closed, the request line, header count and
// header bytes are bounded, a client over its share of connections is refused at
// once, and a rate-limited client's connection is closed. Meanwhile a good client
// is answered.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HttpCore.h"
#include "ServerFixture.h"
#include "quorvel/protocol/TournamentForm.h"

namespace quorvel::server::test {
namespace {

namespace p = quorvel::protocol;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One raw TCP connection to the server.
class Raw {
public:
    // `from`: the loopback address to connect from (any of 127.0.0.0/8 works on Linux).
    explicit Raw(int port, const char* from = nullptr) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, from, &local.sin_addr);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Raw() { close(fd_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    bool Connected() const { return connected_; }
    bool Send(std::string_view bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until the server closes or `limit` passes; true when it closed.
    bool ReadUntilClosed(std::chrono::milliseconds limit, std::string* into = nullptr) {
        const auto end = Clock::now() + limit;
        char buffer[4096];
        while (Clock::now() < end) {
            pollfd waiting{fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (poll(&waiting, 1, static_cast<int>(std::max<long long>(1, left))) <= 0) continue;
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return true;  // closed (or reset)
            if (into) into->append(buffer, static_cast<std::size_t>(n));
        }
        return false;
    }
    // Reads one reply that has a Content-Length (or until closed).
    std::string ReadReply(std::chrono::milliseconds limit) {
        std::string got;
        const auto end = Clock::now() + limit;
        char buffer[4096];
        while (Clock::now() < end) {
            const std::size_t head = got.find("\r\n\r\n");
            if (head != std::string::npos) {
                const std::size_t at = got.find("Content-Length: ");
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(got.substr(at + 16));
                if (got.size() >= head + 4 + length) return got;
            }
            pollfd waiting{fd_, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) continue;
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return got;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int fd_;
    bool connected_ = false;
};

std::string PostRequest(const std::string& body, bool close = false) {
    return "POST /Quorvel/leader.php HTTP/1.1\r\nHost: q\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           std::string(close ? "Connection: close\r\n" : "") + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string ValidBody(int n, std::int64_t points = 1) {
    static std::mt19937 engine(7);
    const p::RandomInt random = [](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(engine); };
    return p::BuildTournamentFormBody(p::MakeTournamentForm(TestId(n), points, "Good Client", random));
}

class HttpLimits : public ServerFixture {
protected:
    ServerConfig Limited() const {
        ServerConfig config = BaseConfig();
        config.readTimeoutSeconds = 3;
        config.keepAliveTimeoutSeconds = 3;
        config.threads = 2;
        return config;
    }
    // Header limits small enough for a test to pass them.
    ServerConfig HeaderLimited() const {
        ServerConfig config = Limited();
        config.maxHeaderCount = 20, config.maxHeaderBytes = 4096, config.maxRequestLineBytes = 1024;
        return config;
    }
    // A good client's post on a fresh connection: answered, and how fast.
    std::chrono::milliseconds GoodPost(int n) {
        const auto start = Clock::now();
        Raw good(port_);
        EXPECT_TRUE(good.Send(PostRequest(ValidBody(n), true)));
        std::string reply;
        good.ReadUntilClosed(3000ms, &reply);
        EXPECT_NE(reply.find("\"status\":true"), std::string::npos) << reply;
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }
};

TEST_F(HttpLimits, ASlowRequestEndsAtItsDeadlineWhateverItsPaceAndOthersAreServed) {
    StartServer(Limited());
    // More slow clients than the server has threads, each sending a byte every 200 ms.
    std::vector<std::unique_ptr<Raw>> slow;
    for (int i = 0; i < 24; ++i) {
        slow.push_back(std::make_unique<Raw>(port_));
        ASSERT_TRUE(slow.back()->Send("POST /Quorvel/leader.php HTTP/1.1\r\n"));
    }
    const auto start = Clock::now();
    bool allClosed = false;
    for (int tick = 0; tick < 20 && !allClosed; ++tick) {
        std::this_thread::sleep_for(200ms);
        allClosed = true;
        for (auto& client : slow) allClosed = !client->Send("X") ? allClosed : false;
        EXPECT_LT(GoodPost(tick), 1500ms) << "a good client waited behind the slow ones";
    }
    // Dripping bytes did not extend the three-second deadline.
    for (auto& client : slow) EXPECT_TRUE(client->ReadUntilClosed(3000ms));
    EXPECT_LT(Clock::now() - start, 6000ms);
}

TEST_F(HttpLimits, IdleConnectionsAreClosedAndNeverHoldTheServer) {
    StartServer(Limited());
    std::vector<std::unique_ptr<Raw>> idle;
    for (int i = 0; i < 64; ++i) idle.push_back(std::make_unique<Raw>(port_));
    for (int i = 0; i < 5; ++i) EXPECT_LT(GoodPost(100 + i), 1500ms);
    const auto start = Clock::now();
    for (auto& client : idle) EXPECT_TRUE(client->ReadUntilClosed(5000ms));
    EXPECT_LT(Clock::now() - start, 5000ms);
    // A keep-alive connection is closed after its idle time, not before its reply.
    Raw kept(port_);
    ASSERT_TRUE(kept.Send(PostRequest(ValidBody(200))));
    EXPECT_NE(kept.ReadReply(2000ms).find("\"status\":true"), std::string::npos);
    EXPECT_TRUE(kept.ReadUntilClosed(5000ms));
}

TEST_F(HttpLimits, OversizedHeadersAreRefusedAndTheConnectionClosed) {
    StartServer(HeaderLimited());
    struct Case {
        const char* label;
        std::string request;
        const char* status;
    };
    std::string manyFields, bigFields;
    for (int i = 0; i < 21; ++i) manyFields += "X-" + std::to_string(i) + ": a\r\n";
    for (int i = 0; i < 3; ++i) bigFields += "X-Big: " + std::string(1500, 'b') + "\r\n";
    const Case cases[] = {
        {"too many header fields", "GET /Quorvel/addd.php HTTP/1.1\r\n" + manyFields + "\r\n", "431"},
        {"too many header bytes", "GET /Quorvel/addd.php HTTP/1.1\r\n" + bigFields + "\r\n", "431"},
        {"request line too long", "GET /" + std::string(1100, 'a') + " HTTP/1.1\r\n\r\n", "414"},
        {"request line longer than all the header bytes", "GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n",
         "414"},
        {"not HTTP", "\x16\x03\x01\x02\x00\x01\x00\r\n\r\n", "400"},
    };
    for (const Case& c : cases) {
        Raw client(port_);
        ASSERT_TRUE(client.Send(c.request)) << c.label;
        std::string reply;
        EXPECT_TRUE(client.ReadUntilClosed(3000ms, &reply)) << c.label;
        EXPECT_EQ(reply.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.label << ": " << reply;
    }
    // Twenty fields are still fine, and the post path keeps its error envelope.
    std::string twenty;
    for (int i = 0; i < 16; ++i) twenty += "X-" + std::to_string(i) + ": a\r\n";
    twenty += "Host: q\r\n";
    Raw fine(port_);
    ASSERT_TRUE(fine.Send("GET /Quorvel/addd.php HTTP/1.1\r\n" + twenty + "\r\n"));
    EXPECT_EQ(fine.ReadReply(2000ms).substr(0, 15), "HTTP/1.1 200 OK");
    Raw post(port_);
    ASSERT_TRUE(post.Send("POST /Quorvel/leader.php HTTP/1.1\r\n" + manyFields + "\r\n"));
    std::string reply;
    post.ReadUntilClosed(3000ms, &reply);
    EXPECT_NE(reply.find("{\"message\":\"error\",\"status\":false}"), std::string::npos) << reply;
    EXPECT_LT(GoodPost(300), 1500ms);
}

// A request whose header block (request line, fields and the empty line) is `total`
// bytes, most of them white space around the field values, one field a piece.
std::vector<std::string> Padded(std::size_t total) {
    std::vector<std::string> pieces{"GET /Quorvel/addd.php HTTP/1.1\r\nHost: q\r\n"};
    std::size_t left = total - pieces[0].size() - 2;
    while (left > 0) {
        const std::size_t size = std::min<std::size_t>(left, 1000);
        const std::size_t blank = size - 9;  // "X-Pad:", the value "v", CRLF
        pieces.push_back("X-Pad:" + std::string(blank / 2, ' ') + "v" + std::string(blank - blank / 2, '\t') + "\r\n");
        left -= size;
    }
    pieces.emplace_back("\r\n");
    return pieces;
}

std::string Join(const std::vector<std::string>& pieces) {
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    return all;
}

// The same limits hold when the header arrives in pieces: the reader lets go of the
// fields it has read, and it may hold the request line back until the header is whole.
TEST_F(HttpLimits, HeadersSentInPiecesAreHeldToTheSameLimits) {
    StartServer(HeaderLimited());
    struct Case {
        const char* label;
        std::vector<std::string> pieces;
        const char* status;
    };
    const std::string line = "GET /Quorvel/addd.php HTTP/1.1\r\nHost: q\r\n";
    const std::string field = "X-Big: " + std::string(1000, 'b') + "\r\n";
    // Each piece ends one byte into the next field, so the reader takes every field
    // whole as it comes and keeps nothing of it.
    const std::string rest = "-Big: " + std::string(1000, 'b') + "\r\nX";
    const Case cases[] = {
        {"fields one by one past the header bytes",
         {line + "X", rest, rest, rest, rest, rest, "-End: e\r\n\r\n"},
         "431"},
        {"a short line held back, fields past the header bytes",
         {"GET /Quorvel/addd.php HT", "TP/1.1\r\n", field, field, field, field, field, "\r\n"},
         "431"},
        {"a long method", {std::string(1100, 'G') + " / HTTP/1.1\r\n\r\n"}, "414"},
        {"fields one by one within the limits", {line, field, field, field, "\r\n"}, "200"},
        // White space around the values and every line end count, however the bytes come.
        {"a padded header at the limit, at once", {Join(Padded(4096))}, "200"},
        {"a padded header one byte past the limit, at once", {Join(Padded(4097))}, "431"},
        {"a padded header at the limit, field by field", Padded(4096), "200"},
        {"a padded header one byte past the limit, field by field", Padded(4097), "431"},
        // A request line ended by a bare LF is refused at once, cut or not.
        {"a bare LF after the request line, at once", {"GET /Quorvel/addd.php HTTP/1.1\nHost: a\n\n"}, "400"},
        {"a bare LF after the request line, in pieces", {"GET /Quorvel/addd.php HT", "TP/1.1\nHost: a\n\n"}, "400"},
    };
    for (const Case& c : cases) {
        Raw client(port_);
        for (const std::string& piece : c.pieces) {
            ASSERT_TRUE(client.Send(piece)) << c.label;
            std::this_thread::sleep_for(20ms);
        }
        const std::string reply = client.ReadReply(3000ms);
        EXPECT_EQ(reply.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.label << ": " << reply;
    }
}

TEST_F(HttpLimits, AClientOverItsShareOfConnectionsIsRefusedAtOnce) {
    ServerConfig config = Limited();
    config.keepAliveTimeoutSeconds = 30;
    config.maxConnectionsPerAddress = 3;
    config.rateExemptAddresses = {};
    StartServer(config);
    std::vector<std::unique_ptr<Raw>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Raw>(port_));
        ASSERT_TRUE(held.back()->Send(PostRequest(ValidBody(400 + i))));
        EXPECT_NE(held.back()->ReadReply(2000ms).find("\"status\":true"), std::string::npos);
    }
    const auto start = Clock::now();
    Raw over(port_);
    std::string reply;
    EXPECT_TRUE(over.ReadUntilClosed(2000ms, &reply));
    EXPECT_LT(Clock::now() - start, 2000ms) << "refused at once, not queued for the 30 s of a slot";
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 503") << reply;
    // A connection given back makes room again.
    held.pop_back();
    std::this_thread::sleep_for(200ms);
    Raw again(port_);
    ASSERT_TRUE(again.Send(PostRequest(ValidBody(410))));
    EXPECT_NE(again.ReadReply(2000ms).find("\"status\":true"), std::string::npos);

    // The share of all clients together works the same way.
    StopServer();
    held.clear();
    config.maxConnectionsPerAddress = 100;
    config.maxConnections = 2;
    StartServer(config);
    Raw first(port_), second(port_);
    ASSERT_TRUE(first.Send(PostRequest(ValidBody(420))));
    EXPECT_NE(first.ReadReply(2000ms).find("\"status\":true"), std::string::npos);
    Raw third(port_);
    std::string busy;
    EXPECT_TRUE(third.ReadUntilClosed(2000ms, &busy));
    EXPECT_EQ(busy.substr(0, 12), "HTTP/1.1 503") << busy;
}

// A full server makes room for a new address by closing the oldest idle connection
// of the address that holds the most, as long as that one holds more than the
// newcomer would; among equal holders a newcomer is refused.
TEST_F(HttpLimits, ANewAddressGetsAConnectionFromTheLargestHolder) {
    ServerConfig config = Limited();
    config.keepAliveTimeoutSeconds = 30;
    config.maxConnections = 6;
    config.rateExemptAddresses = {};
    StartServer(config);
    std::vector<std::unique_ptr<Raw>> hog;
    for (int i = 0; i < 6; ++i) {
        hog.push_back(std::make_unique<Raw>(port_, "127.0.0.1"));
        ASSERT_TRUE(hog.back()->Send(PostRequest(ValidBody(800 + i))));
        EXPECT_NE(hog.back()->ReadReply(2000ms).find("\"status\":true"), std::string::npos);
        std::this_thread::sleep_for(5ms);  // idle since one after the other
    }
    // Each newcomer keeps its connection, so the server stays full.
    std::vector<std::unique_ptr<Raw>> newcomers;
    for (const char* newcomer : {"127.0.0.2", "127.0.0.3"}) {
        newcomers.push_back(std::make_unique<Raw>(port_, newcomer));
        ASSERT_TRUE(newcomers.back()->Connected()) << newcomer;
        ASSERT_TRUE(newcomers.back()->Send(PostRequest(ValidBody(810)))) << newcomer;
        const std::string reply = newcomers.back()->ReadReply(2000ms);
        EXPECT_NE(reply.find("\"status\":true"), std::string::npos) << newcomer << ": " << reply;
    }
    // The two oldest were closed; the others still serve.
    EXPECT_TRUE(hog[0]->ReadUntilClosed(1000ms));
    EXPECT_TRUE(hog[1]->ReadUntilClosed(1000ms));
    ASSERT_TRUE(hog[5]->Send(PostRequest(ValidBody(805))));
    EXPECT_NE(hog[5]->ReadReply(2000ms).find("\"status\":true"), std::string::npos);
    StopServer();

    // Two addresses with one connection each: nobody holds more than a newcomer's share.
    hog.clear();
    newcomers.clear();
    config.maxConnections = 2;
    StartServer(config);
    Raw a(port_, "127.0.0.4"), b(port_, "127.0.0.5");
    ASSERT_TRUE(a.Send(PostRequest(ValidBody(820))));
    EXPECT_NE(a.ReadReply(2000ms).find("\"status\":true"), std::string::npos);
    ASSERT_TRUE(b.Send(PostRequest(ValidBody(821))));
    EXPECT_NE(b.ReadReply(2000ms).find("\"status\":true"), std::string::npos);
    Raw c(port_, "127.0.0.6");
    std::string busy;
    EXPECT_TRUE(c.ReadUntilClosed(2000ms, &busy));
    EXPECT_EQ(busy.substr(0, 12), "HTTP/1.1 503") << busy;
}

TEST(AddressShareKey, IPv6SharesByItsSixtyFourAndIPv4ByTheAddress) {
    EXPECT_EQ(AddressShareKey("2001:db8:1:2:3:4:5:6"), "2001:db8:1:2::/64");
    EXPECT_EQ(AddressShareKey("2001:db8:1:2::9"), AddressShareKey("2001:db8:1:2:ffff::1"));
    EXPECT_NE(AddressShareKey("2001:db8:1:2::1"), AddressShareKey("2001:db8:1:3::1"));
    EXPECT_EQ(AddressShareKey("203.0.113.7"), "203.0.113.7");
    EXPECT_NE(AddressShareKey("203.0.113.7"), AddressShareKey("203.0.113.8"));
}

TEST_F(HttpLimits, ARateLimitedClientIsAnsweredAndItsConnectionClosed) {
    ServerConfig config = Limited();
    config.keepAliveTimeoutSeconds = 30;
    config.rateIdPerMinute = 1;
    config.rateIdBurst = 1;
    StartServer(config);
    Raw client(port_);
    ASSERT_TRUE(client.Send(PostRequest(ValidBody(500))));
    EXPECT_NE(client.ReadReply(2000ms).find("\"status\":true"), std::string::npos);
    ASSERT_TRUE(client.Send(PostRequest(ValidBody(500))));
    std::string reply;
    EXPECT_TRUE(client.ReadUntilClosed(3000ms, &reply));
    EXPECT_NE(reply.find("Retry-After: 60"), std::string::npos) << reply;
    EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
    EXPECT_NE(reply.find("{\"message\":\"error\",\"status\":false}"), std::string::npos) << reply;
}

TEST_F(HttpLimits, PipelinedAndKeptAliveRequestsAreAnsweredInOrder) {
    StartServer(Limited());
    Raw client(port_);
    ASSERT_TRUE(client.Send(PostRequest(ValidBody(600, 3)) + PostRequest(ValidBody(600, 4)) +
                            "GET /Quorvel/addd.php HTTP/1.1\r\nHost: q\r\nConnection: close\r\n\r\n"));
    std::string replies;
    EXPECT_TRUE(client.ReadUntilClosed(3000ms, &replies));
    const std::size_t first = replies.find("|3|");
    const std::size_t second = replies.find("|7|");
    EXPECT_NE(first, std::string::npos) << replies;
    EXPECT_NE(second, std::string::npos) << replies;
    EXPECT_LT(first, second);
    EXPECT_NE(replies.find("text/plain", second), std::string::npos);
}

// A body whose length the server cannot know, and a request without exactly one
// Host, are refused and the connection closed: what follows them is never taken
// for a request of its own.
TEST_F(HttpLimits, UnknownCodingsAndMissingOrRepeatedHostsAreRefusedAndClosed) {
    StartServer(Limited());
    const std::string smuggled = "GET /Quorvel/privacy_policy.html HTTP/1.1\r\nHost: q\r\n\r\n";
    const auto get = [](const std::string& fields) { return "GET /Quorvel/addd.php HTTP/1.1\r\n" + fields + "\r\n"; };
    const auto coded = [&](const std::string& path, const std::string& coding) {
        return "POST " + path + " HTTP/1.1\r\nHost: q\r\nTransfer-Encoding: " + coding + "\r\n\r\n" + smuggled;
    };
    const struct Case {
        std::string label;
        std::string request;
        const char* reply;  // the start of the one reply
    } cases[] = {
        {"gzip", coded("/Quorvel/addd.php", "gzip"), "HTTP/1.1 400"},
        {"identity", coded("/Quorvel/addd.php", "identity"), "HTTP/1.1 400"},
        {"xchunked", coded("/Quorvel/addd.php", "xchunked"), "HTTP/1.1 400"},
        {"chunked before gzip", coded("/Quorvel/addd.php", "chunked, gzip"), "HTTP/1.1 400"},
        {"gzip before chunked", coded("/Quorvel/addd.php", "gzip, chunked"), "HTTP/1.1 400"},
        {"an empty coding", coded("/Quorvel/addd.php", ""), "HTTP/1.1 400"},
        // The post path answers every post it cannot read with the game's envelope.
        {"gzip on the post path", coded("/Quorvel/leader.php", "gzip"), "HTTP/1.1 200"},
        {"HTTP/1.1 without Host", get("") + smuggled, "HTTP/1.1 400"},
        {"two Host fields", get("Host: a\r\nHost: b\r\n") + smuggled, "HTTP/1.1 400"},
        {"two Host fields, HTTP/1.0", "GET /Quorvel/addd.php HTTP/1.0\r\nHost: a\r\nHost: a\r\n\r\n", "HTTP/1.0 400"},
    };
    for (const Case& c : cases) {
        Raw client(port_);
        ASSERT_TRUE(client.Send(c.request)) << c.label;
        std::string reply;
        EXPECT_TRUE(client.ReadUntilClosed(3000ms, &reply)) << c.label << ": not closed";
        EXPECT_EQ(reply.substr(0, 12), c.reply) << c.label << ": " << reply;
        EXPECT_EQ(reply.find("Privacy"), std::string::npos) << c.label << ": the body was served as a request";
        EXPECT_EQ(reply.find("HTTP/1.", 1), std::string::npos) << c.label << ": more than one reply";
    }
    // What stays fine: chunked in any case, and HTTP/1.0 with no Host.
    const struct Fine {
        const char* label;
        std::string request;
    } fine[] = {
        {"Chunked",
         "POST /Quorvel/leader.php HTTP/1.1\r\nHost: q\r\nTransfer-Encoding: Chunked\r\nContent-Type: "
         "application/x-www-form-urlencoded\r\nConnection: close\r\n\r\n" +
             [] {
                 const std::string body = ValidBody(700);
                 std::ostringstream hex;
                 hex << std::hex << body.size();
                 return hex.str() + "\r\n" + body + "\r\n0\r\n\r\n";
             }()},
        {"HTTP/1.0 with no Host", "GET /Quorvel/addd.php HTTP/1.0\r\n\r\n"},
    };
    for (const Fine& f : fine) {
        Raw client(port_);
        ASSERT_TRUE(client.Send(f.request)) << f.label;
        std::string reply;
        client.ReadUntilClosed(3000ms, &reply);
        EXPECT_EQ(reply.substr(9, 3), "200") << f.label << ": " << reply;
        EXPECT_EQ(reply.find("\"status\":false"), std::string::npos) << f.label << ": " << reply;
    }
}

}  // namespace
}  // namespace quorvel::server::test
