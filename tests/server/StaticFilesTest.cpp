// The game's web build under /Quorvel/play/, over real HTTP: index, MIME types,
// revalidation and caching, ranges, large files, and no way out of the folder.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "ServerFixture.h"
#include "StaticFiles.h"

namespace quorvel::server::test {
namespace {

namespace fs = std::filesystem;

// The raw reply to raw request bytes (the client sends the target exactly as given).
std::string Exchange(int port, const std::string& request) {
    // The reply is read until the server closes the connection, so a request should carry
    // "Connection: close"; otherwise the wait can last until the receive timeout. A failed connect
    // or a partial send leaves the reply empty, which matches no expected status line.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        // The limit applies to each recv, not to the whole reply, so a large file that keeps
        // arriving may take longer than 3 seconds in total.
        timeval timeout{3, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[8192];
        // Zero means the server closed, a negative value an error or the timeout; either ends the
        // loop and keeps what came before. Appending by length keeps NUL bytes in binary bodies.
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            reply.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return reply;
}

// Each line in headers must bring its own "\r\n", as in "Range: bytes=0-4\r\n", because the blank
// line that ends the head is appended straight after it.
std::string RawGet(int port, const std::string& target, const std::string& headers = "") {
    return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: q\r\nConnection: close\r\n" + headers + "\r\n");
}

// Each test starts with a running server whose web root is the folder "web" inside dir_. Files
// placed in dir_ itself lie just outside the root, which is what the escape tests try to reach.
class WebBuild : public ServerFixture {
protected:
    void SetUp() override {
        root_ = dir_ / "web";
        fs::create_directories(root_ / "sub");
        Write(root_ / "index.html", "<!doctype html><title>Quorvel</title>");
        Write(root_ / "quorvel.js", "console.log('quorvel');");
        // The explicit length is needed: a string made from the bare literal would end at its
        // first byte, a NUL, and be empty.
        Write(root_ / "quorvel.wasm", std::string("\0asm\1\0\0\0", 8));
        Write(root_ / "style.css", "body{}");
        Write(root_ / "icon.png", "\x89PNG");
        Write(root_ / "manifest.json", "{}");
        // The eight hex digits between the dots make this a hashed name, the counterpart of
        // quorvel.js in the caching test.
        Write(root_ / "quorvel.3f2a9c1b.js", "hashed();");
        Write(root_ / "sub" / "index.html", "sub index");
        Write(root_ / ".secret", "hidden");
        // This text must never appear in a reply; it is the marker by which a leak from outside
        // the root is recognised.
        Write(dir_ / "outside.txt", "OUTSIDE-SECRET");
        // The fixed seed gives the same bytes on every run. The size, 3145851 bytes, is no round
        // multiple of a block, so sending it in pieces has to handle a short last one.
        std::mt19937 engine(3);
        big_.resize(3 * 1024 * 1024 + 123);
        for (char& c : big_) c = static_cast<char>(engine());
        Write(root_ / "quorvel.data", big_);
        fs::create_symlink(dir_ / "outside.txt", root_ / "out.txt");
        // This link points at the parent of the web root, so up/outside.txt names a real file that
        // looks as if it were inside.
        fs::create_symlink(dir_, root_ / "up");
        fs::create_symlink(root_ / "quorvel.js", root_ / "alias.js");
        // Precompressed copies as the build makes them (their bytes need not be real
        // compressed data here: the server sends them as they are).
        Write(root_ / "game.js", "plain game");
        // Every copy has a text of its own, so the body alone shows which file was sent.
        Write(root_ / "game.js.br", "BROTLI COPY");
        Write(root_ / "game.js.gz", "GZIP COPY");
        // With no .br beside it, this file shows the fallback for a client that takes only br.
        Write(root_ / "only-gz.wasm", "plain wasm");
        Write(root_ / "only-gz.wasm.gz", "GZIP WASM");
        // A copy that is a link out of the folder is never sent.
        Write(root_ / "linked.js", "plain linked");
        fs::create_symlink(dir_ / "outside.txt", root_ / "linked.js.br");
        // The server starts last because web_root must already be a folder by then; a missing one
        // makes Start fail, as WebRootSetting checks.
        ServerConfig config = BaseConfig();
        config.webRoot = root_.string();
        StartServer(config);
    }
    // Replaces any earlier content. The temporary stream is closed at the end of the statement, so
    // the file is complete when this returns. The parent folder must exist already.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    fs::path root_;
    std::string big_;
};

// A failed request and an absent header both give an empty string, so a test that needs the header
// to be there has to check for that itself.
std::string Header(const httplib::Result& result, const char* name) {
    return result ? result->get_header_value(name) : std::string();
}

TEST_F(WebBuild, ServesTheBuildWithItsTypes) {
    const std::pair<const char*, const char*> types[] = {
        {"/Quorvel/play/", "text/html; charset=utf-8"},
        {"/Quorvel/play/index.html", "text/html; charset=utf-8"},
        {"/Quorvel/play/quorvel.js", "text/javascript; charset=utf-8"},
        {"/Quorvel/play/quorvel.wasm", "application/wasm"},
        {"/Quorvel/play/quorvel.data", "application/octet-stream"},
        {"/Quorvel/play/style.css", "text/css; charset=utf-8"},
        {"/Quorvel/play/icon.png", "image/png"},
        {"/Quorvel/play/manifest.json", "application/json"},
        {"/Quorvel/play/sub/", "text/html; charset=utf-8"},
        {"/Quorvel/play/alias.js", "text/javascript; charset=utf-8"},  // a link that stays inside
    };
    for (const auto& [path, type] : types) {
        const auto result = ServerFixture::Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_EQ(Header(result, "Content-Type"), type) << path;
        EXPECT_EQ(Header(result, "X-Content-Type-Options"), "nosniff") << path;
    }
    EXPECT_EQ(ServerFixture::Get("/Quorvel/play/")->body, "<!doctype html><title>Quorvel</title>");
    EXPECT_EQ(ServerFixture::Get("/Quorvel/play/quorvel.wasm")->body, std::string("\0asm\1\0\0\0", 8));
    // A large file arrives whole, sent in pieces.
    const auto data = ServerFixture::Get("/Quorvel/play/quorvel.data");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->body.size(), big_.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 3 MB; the size
    // check before it gives the readable hint.
    EXPECT_TRUE(data->body == big_);
    // Folders without their slash are redirected to it.
    const std::string bare = RawGet(port_, "/Quorvel/play");
    // Twelve characters are the version, a space and the three-digit status: 8 + 1 + 3.
    EXPECT_EQ(bare.substr(0, 12), "HTTP/1.1 301") << bare;
    // The line end in the search text pins the whole target, so a longer path after the slash
    // would not match.
    EXPECT_NE(bare.find("Location: /Quorvel/play/\r\n"), std::string::npos) << bare;
    EXPECT_NE(RawGet(port_, "/Quorvel/play/sub").find("Location: /Quorvel/play/sub/\r\n"), std::string::npos);
    // HEAD: the same head, no body.
    const std::string head =
        Exchange(port_, "HEAD /Quorvel/play/quorvel.data HTTP/1.1\r\nHost: q\r\nConnection: close\r\n\r\n");
    EXPECT_NE(head.find("Content-Length: " + std::to_string(big_.size())), std::string::npos) << head;
    // Exchange reads to the close, so any body bytes sent after the head would show up here
    // although the length announces the full file.
    EXPECT_EQ(head.substr(head.find("\r\n\r\n") + 4), "");
    EXPECT_EQ(
        Exchange(port_,
                 "POST /Quorvel/play/index.html HTTP/1.1\r\nHost: q\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            .substr(0, 12),
        "HTTP/1.1 405");
}

TEST_F(WebBuild, RevalidatesAndCachesLongOnlyHashedNames) {
    const auto plain = ServerFixture::Get("/Quorvel/play/quorvel.js");
    ASSERT_TRUE(plain);
    // The tag and date are taken before the file is rewritten below; the later request with this
    // old tag relies on that.
    const std::string etag = Header(plain, "ETag");
    const std::string modified = Header(plain, "Last-Modified");
    ASSERT_FALSE(etag.empty());
    ASSERT_FALSE(modified.empty());
    EXPECT_EQ(Header(plain, "Cache-Control"), "no-cache");
    // The max-age is 365 days in seconds. It suits only names that change with their content,
    // since a browser will not ask again in that time.
    EXPECT_EQ(Header(ServerFixture::Get("/Quorvel/play/quorvel.3f2a9c1b.js"), "Cache-Control"),
              "public, max-age=31536000, immutable");

    EXPECT_EQ(RawGet(port_, "/Quorvel/play/quorvel.js", "If-None-Match: " + etag + "\r\n").substr(0, 12),
              "HTTP/1.1 304");
    EXPECT_EQ(RawGet(port_, "/Quorvel/play/quorvel.js", "If-None-Match: \"other\"\r\n").substr(0, 12), "HTTP/1.1 200");
    // HTTP dates count whole seconds, and a date equal to the file's own counts as not modified.
    EXPECT_EQ(RawGet(port_, "/Quorvel/play/quorvel.js", "If-Modified-Since: " + modified + "\r\n").substr(0, 12),
              "HTTP/1.1 304");
    EXPECT_EQ(
        RawGet(port_, "/Quorvel/play/quorvel.js", "If-Modified-Since: Mon, 01 Jan 2001 00:00:00 GMT\r\n").substr(0, 12),
        "HTTP/1.1 200");
    // A changed file has a new tag.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // After the pause the file has a later modification time, and the new text is also two bytes
    // longer than the old one.
    Write(root_ / "quorvel.js", "console.log('quorvel 2');");
    const std::string changed = RawGet(port_, "/Quorvel/play/quorvel.js", "If-None-Match: " + etag + "\r\n");
    EXPECT_EQ(changed.substr(0, 12), "HTTP/1.1 200") << changed;
    EXPECT_NE(changed.find("quorvel 2"), std::string::npos);

    // Hashes of 8, 10 and 16 hex digits, set off by a dot or a dash and followed by the extension.
    for (const char* hashed : {"quorvel.3f2a9c1b.js", "index-0a1b2c3d4e.wasm", "a.0123456789abcdef.data"}) {
        EXPECT_TRUE(StaticFiles::HasContentHash(hashed)) << hashed;
    }
    // Near misses: "deadbeef" is eight hex digits but has nothing before or after it, "cafe.js" is
    // hex but short and leads the name, and the parts of "v1.2.3.js" are single digits. A wrong
    // match would let browsers keep a changing file for a year.
    for (const char* plainName : {"quorvel.js", "index.html", "deadbeef", "quorvel.data", "v1.2.3.js", "cafe.js"}) {
        EXPECT_FALSE(StaticFiles::HasContentHash(plainName)) << plainName;
    }
}

// The head and body of a reply.
std::pair<std::string, std::string> Split(const std::string& reply) {
    // The head keeps the line end of its last header, so searches that include "\r\n" work for
    // that one too: "A: 1\r\n\r\nxy" splits into "A: 1\r\n" and "xy". Without a blank line
    // everything counts as head.
    const std::size_t end = reply.find("\r\n\r\n");
    if (end == std::string::npos) return {reply, ""};
    return {reply.substr(0, end + 2), reply.substr(end + 4)};
}

TEST_F(WebBuild, SendsThePrecompressedCopyTheClientAccepts) {
    struct Case {
        const char* file;
        const char* acceptEncoding;  // nullptr: no such header
        const char* coding;          // "" for the plain file
        const char* body;
    };
    // When both codings are accepted br wins, whatever their order in the list. A weight of zero,
    // written 0 or 0.0, refuses a coding, "*" accepts any, and coding names match regardless of
    // case.
    const Case cases[] = {
        {"game.js", nullptr, "", "plain game"},
        {"game.js", "gzip, deflate, br", "br", "BROTLI COPY"},
        {"game.js", "gzip", "gzip", "GZIP COPY"},
        {"game.js", "x-gzip", "gzip", "GZIP COPY"},
        {"game.js", "BR", "br", "BROTLI COPY"},
        {"game.js", "br;q=0, gzip;q=0.5", "gzip", "GZIP COPY"},
        {"game.js", "gzip;q=0.0, br;q=0", "", "plain game"},
        {"game.js", "*", "br", "BROTLI COPY"},
        {"game.js", "*;q=0", "", "plain game"},
        {"game.js", "identity", "", "plain game"},
        {"game.js", "deflate", "", "plain game"},
        {"game.js", "brotli, gzipx", "", "plain game"},  // names are whole tokens
        {"only-gz.wasm", "br, gzip", "gzip", "GZIP WASM"},
        {"only-gz.wasm", "br", "", "plain wasm"},
        {"linked.js", "br", "", "plain linked"},
    };
    for (const Case& c : cases) {
        const std::string header = c.acceptEncoding ? std::string("Accept-Encoding: ") + c.acceptEncoding + "\r\n" : "";
        const auto [head, body] = Split(RawGet(port_, std::string("/Quorvel/play/") + c.file, header));
        const std::string what = std::string(c.file) + " with " + (c.acceptEncoding ? c.acceptEncoding : "(none)");
        EXPECT_TRUE(head.starts_with("HTTP/1.1 200")) << what << ": " << head;
        EXPECT_EQ(body, c.body) << what;
        const bool encoded = *c.coding != '\0';
        // For a plain file the search text becomes "Content-Encoding: \r\n", which is not expected
        // either, so both sides are false; the next check then rules out the header with any
        // value.
        EXPECT_EQ(head.find("Content-Encoding: " + std::string(c.coding) + "\r\n") != std::string::npos, encoded)
            << what << ": " << head;
        if (!encoded) {
            EXPECT_EQ(head.find("Content-Encoding"), std::string::npos) << what << ": " << head;
        }
        // Whatever was sent, a cache must tell the copies apart (a linked copy is none).
        EXPECT_EQ(head.find("Vary: Accept-Encoding\r\n") != std::string::npos, std::string(c.file) != "linked.js")
            << what << ": " << head;
        // The type is the file's, not the copy's.
        if (std::string(c.file) == "game.js") {
            EXPECT_NE(head.find("Content-Type: text/javascript"), std::string::npos) << what << ": " << head;
        }
    }
    // Several Accept-Encoding lines are one list.
    EXPECT_EQ(
        Split(RawGet(port_, "/Quorvel/play/game.js", "Accept-Encoding: deflate\r\nAccept-Encoding: br\r\n")).second,
        "BROTLI COPY");
    // A file without copies says nothing of encodings.
    const auto [plainHead, plainBody] = Split(RawGet(port_, "/Quorvel/play/quorvel.js", "Accept-Encoding: br\r\n"));
    // Even though the client accepts br, the reply does not vary, because there is only one form
    // of this file to send.
    EXPECT_EQ(plainHead.find("Vary"), std::string::npos) << plainHead;

    // Each copy revalidates by its own tag.
    const auto tagOf = [](const std::string& head) {
        // Skips the six characters of "ETag: " and stops before the line end; the quotes stay,
        // since If-None-Match needs them.
        const std::size_t at = head.find("ETag: ");
        return at == std::string::npos ? std::string() : head.substr(at + 6, head.find("\r\n", at) - at - 6);
    };
    const std::string brTag = tagOf(Split(RawGet(port_, "/Quorvel/play/game.js", "Accept-Encoding: br\r\n")).first);
    const std::string plainTag = tagOf(Split(RawGet(port_, "/Quorvel/play/game.js")).first);
    ASSERT_FALSE(brTag.empty());
    // With a shared tag, a cache holding the br bytes could be told they are still good for a
    // client that asked for the plain file.
    EXPECT_NE(brTag, plainTag);
    EXPECT_TRUE(RawGet(port_, "/Quorvel/play/game.js", "Accept-Encoding: br\r\nIf-None-Match: " + brTag + "\r\n")
                    .starts_with("HTTP/1.1 304"));
    // Without Accept-Encoding the plain file is chosen, so the br tag no longer matches and the
    // full reply comes.
    EXPECT_TRUE(RawGet(port_, "/Quorvel/play/game.js", "If-None-Match: " + brTag + "\r\n").starts_with("HTTP/1.1 200"));
    // A range is of the file itself.
    const auto [rangeHead, rangeBody] =
        Split(RawGet(port_, "/Quorvel/play/game.js", "Accept-Encoding: br\r\nRange: bytes=0-4\r\n"));
    EXPECT_TRUE(rangeHead.starts_with("HTTP/1.1 206")) << rangeHead;
    // Bytes 0 to 4 of "plain game"; the br copy would have given "BROTL".
    EXPECT_EQ(rangeBody, "plain");
    // HEAD tells the copy's length.
    const std::string head = Exchange(
        port_, "HEAD /Quorvel/play/game.js HTTP/1.1\r\nHost: q\r\nAccept-Encoding: br\r\nConnection: close\r\n\r\n");
    // "BROTLI COPY" has 11 characters and "plain game" 10, so the length shows which file was
    // measured.
    EXPECT_NE(head.find("Content-Length: 11\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("Content-Encoding: br\r\n"), std::string::npos) << head;
}

TEST_F(WebBuild, ServesSingleByteRanges) {
    const std::string part = RawGet(port_, "/Quorvel/play/quorvel.data", "Range: bytes=100-199\r\n");
    EXPECT_EQ(part.substr(0, 12), "HTTP/1.1 206") << part.substr(0, 200);
    EXPECT_NE(part.find("Content-Range: bytes 100-199/" + std::to_string(big_.size())), std::string::npos);
    // Both ends of a range are inclusive, so 100-199 is 100 bytes starting at offset 100.
    EXPECT_EQ(part.substr(part.find("\r\n\r\n") + 4), big_.substr(100, 100));
    // A range without a start counts from the end: the last ten bytes, offsets 3145841 to 3145850.
    const std::string tail = RawGet(port_, "/Quorvel/play/quorvel.data", "Range: bytes=-10\r\n");
    EXPECT_EQ(tail.substr(tail.find("\r\n\r\n") + 4), big_.substr(big_.size() - 10));
    const std::string beyond = RawGet(port_, "/Quorvel/play/quorvel.data", "Range: bytes=99999999-\r\n");
    EXPECT_EQ(beyond.substr(0, 12), "HTTP/1.1 416") << beyond;
    EXPECT_NE(beyond.find("Content-Range: bytes */"), std::string::npos);
    // Several ranges: the whole file, as a server may answer.
    EXPECT_EQ(RawGet(port_, "/Quorvel/play/quorvel.js", "Range: bytes=0-1,3-4\r\n").substr(0, 12), "HTTP/1.1 200");
}

TEST_F(WebBuild, NoPathLeavesTheFolder) {
    // Encoded dots and slashes test that checks are made on the decoded path. A name cut at the
    // NUL would become index.html, and "//etc/passwd" leaves an absolute path, which
    // std::filesystem would put in place of the root when joining the two. The last entry is
    // simply a missing file.
    const char* escapes[] = {
        "/Quorvel/play/../privacy_policy.html",
        "/Quorvel/play/../../../../etc/passwd",
        "/Quorvel/play/%2e%2e/%2e%2e/outside.txt",
        "/Quorvel/play/%2E%2E%2Foutside.txt",
        "/Quorvel/play/..%2f..%2foutside.txt",
        "/Quorvel/play/out.txt",           // a symbolic link to a file outside
        "/Quorvel/play/up/outside.txt",    // a symbolic link to a folder outside
        "/Quorvel/play/index.html%00.js",  // NUL
        "/Quorvel/play/.secret",
        "/Quorvel/play/%2esecret",
        "/Quorvel/play/sub/../../outside.txt",
        "/Quorvel/play//etc/passwd",
        "/Quorvel/play/%zz",
        "/Quorvel/play/nothing.js",
    };
    for (const char* target : escapes) {
        const std::string reply = RawGet(port_, target);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 404") || reply.starts_with("HTTP/1.1 400"))
            << target << ": " << reply.substr(0, 40);
        EXPECT_EQ(reply.find("OUTSIDE-SECRET"), std::string::npos) << target;
        EXPECT_EQ(reply.find("hidden"), std::string::npos) << target;
        // "root:" is how the usual first entry of /etc/passwd begins.
        EXPECT_EQ(reply.find("root:"), std::string::npos) << target;
    }
}

TEST(WebRootSetting, OffWhenUnsetAndAMissingFolderStopsTheStart) {
    const fs::path dir = MakeTempDir();
    ManualClock clock(kStart);
    ServerConfig config;
    // Port 0 lets the system pick a free port; Start returns the one in use.
    config.listenPort = 0;
    config.dbPath = (dir / "q.db").string();
    config.accessLog = "off";
    config.webRoot = (dir / "missing").string();
    {
        // The inner scope destroys this server before the second one is made with the same
        // database path.
        QuorvelServer server(config, clock);
        std::string error;
        EXPECT_FALSE(server.Start(error));
        EXPECT_NE(error.find("web_root"), std::string::npos) << error;
    }
    config.webRoot.clear();
    QuorvelServer server(config, clock);
    std::string error;
    const auto port = server.Start(error);
    // This must stay ahead of the thread: returning from the test while runner is still joinable
    // would end the whole process.
    ASSERT_TRUE(port) << error;
    std::thread runner([&] { server.Run(); });
    EXPECT_EQ(RawGet(*port, "/Quorvel/play/").substr(0, 12), "HTTP/1.1 404");
    // Stop makes Run return, and the join must finish before the server, which the thread uses by
    // reference, is destroyed.
    server.Stop();
    runner.join();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quorvel::server::test
