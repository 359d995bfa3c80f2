// The HTTP client against a small server on loopback: GET, form POST, network errors,
// completions delivered on the main thread only when the main loop drains them, and
// tasks that await an exchange.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "EngineFixture.h"
#include "engine/Http.h"
#include "engine/Task.h"
#include "support/ClosedPort.h"
#include "support/RunUntil.h"

namespace enginetest {
namespace {
using namespace engine;
using namespace std::chrono_literals;
using testsupport::ClosedPort;
using testsupport::RunUntil;

// Gives each test its own server on its own thread. The handlers run on the server's side, so they
// touch nothing but the request and the reply.
class HttpTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        server_.Get("/hello",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        // The delay leaves a test time to stop or destroy the waiting task while its exchange is
        // still in flight.
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(200ms);
            res.set_content("late", "text/plain");
        });
        // Echoes the content type and the decoded fields. httplib keeps params in a map ordered by
        // key, so the lines come back sorted by name and not in the order sent.
        server_.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            std::string out = req.get_header_value("Content-Type") + "\n";
            for (const auto& [k, v] : req.params) out += k + "=" + v + "\n";
            res.set_content(out, "text/plain");
        });
        server_.set_tcp_nodelay(true);
        // Binding before the thread starts means the port is known, and Url() usable, as soon as
        // SetUp ends. The system picks a free port, so parallel runs don't collide; a failed bind
        // gives a negative number.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // listen_after_bind blocks until stop() is called, hence the separate thread. The loop
        // after it holds the test back until the server is accepting requests.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        // Let exchanges in flight finish so no completion leaks into the next test.
        RunUntil([] { return Http::pending() == 0; }, kDt);
        // stop() makes listen_after_bind return, which lets join() finish. The thread must be
        // joined before the fixture goes, since destroying a joinable std::thread terminates the
        // process.
        server_.stop();
        thread_.join();
        EngineTest::TearDown();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(HttpTest, CompletionRunsOnTheMainThreadOnlyWhenDrained) {
    std::optional<HttpResponse> got;
    std::thread::id ranOn;
    Http::Send({"GET", Url("/hello"), {}, 5}, [&](HttpResponse r) {
        got = std::move(r);
        ranOn = std::this_thread::get_id();
    });
    // Polls for up to about five seconds without stepping the world, so that nothing drains the
    // queue before the checks below.
    for (int i = 0; i < 5000 && !MainThread::HasPending(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(MainThread::HasPending());
    EXPECT_FALSE(got) << "the worker only queues the completion";
    // An exchange counts as pending until its completion has run, not merely until the reply has
    // arrived: 1 here, 0 after Drain().
    EXPECT_EQ(Http::pending(), 1);
    MainThread::Drain();
    ASSERT_TRUE(got);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(got->ok());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hi");
    EXPECT_EQ(Http::pending(), 0);
}

// A 404 is still an answer: ok() is false, but networkError stays false and both status and body
// are filled in.
TEST_F(HttpTest, StatusErrorsAreRepliesNotNetworkErrors) {
    std::optional<HttpResponse> got;
    Http::Send({"GET", Url("/missing"), {}, 5}, [&](HttpResponse r) { got = std::move(r); });
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }, kDt));
    EXPECT_FALSE(got->networkError);
    EXPECT_FALSE(got->ok());
    EXPECT_EQ(got->status, 404);
    EXPECT_EQ(got->body, "no");
}

TEST_F(HttpTest, FormPostIsUrlEncoded) {
    // Covers the unreserved marks that stay as they are, a space that becomes a plus, reserved
    // characters and the two bytes of é that become percent codes, and an empty value that keeps
    // its name and equals sign.
    const FormFields fields{{"imi", "abc-123_x.y"}, {"name", "A b&c=d+e/\xc3\xa9"}, {"empty", ""}};
    EXPECT_EQ(Http::EncodeForm(fields), "imi=abc-123_x.y&name=A+b%26c%3Dd%2Be%2F%C3%A9&empty=");
    EXPECT_EQ(Http::EncodeForm({}), "");
    std::optional<HttpResponse> got;
    Http::Send({"POST", Url("/form"), fields, 5}, [&](HttpResponse r) { got = std::move(r); });
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }, kDt));
    ASSERT_TRUE(got->ok()) << got->error;
    EXPECT_EQ(got->body,
              "application/x-www-form-urlencoded\n"
              "empty=\nimi=abc-123_x.y\nname=A b&c=d+e/\xc3\xa9\n");
}

// Tries a port nobody listens on, an unsupported scheme, text without a scheme and an impossible
// port number. Each must still call its completion once, with status 0 and an error text.
TEST_F(HttpTest, UnreachableOrMalformedAddressesAreNetworkErrors) {
    std::vector<HttpResponse> got;
    Http::Send({"GET", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", {}, 2},
               [&](HttpResponse r) { got.push_back(std::move(r)); });
    Http::Send({"GET", "ftp://127.0.0.1/x", {}, 2}, [&](HttpResponse r) { got.push_back(std::move(r)); });
    Http::Send({"GET", "no address", {}, 2}, [&](HttpResponse r) { got.push_back(std::move(r)); });
    // A port past any int: the library throws while reading the address, on the worker.
    Http::Send({"GET", "http://127.0.0.1:99999999999/x", {}, 2}, [&](HttpResponse r) { got.push_back(std::move(r)); });
    ASSERT_TRUE(RunUntil([&] { return got.size() == 4; }, kDt));
    // Each reply gets the same checks, so the order in which the four arrive doesn't matter.
    for (const auto& r : got) {
        EXPECT_TRUE(r.networkError);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.error.empty());
    }
}

// The url is taken by value because the coroutine outlives the caller's temporary string. The
// vector behind lines must outlive the task.
Task Fetch(std::string url, std::vector<std::string>* lines) {
    lines->push_back("asks");
    HttpResponse r = co_await Http::Get(url, 5);
    lines->push_back(r.networkError ? "error" : std::to_string(r.status) + " " + r.body);
    co_await NextFrame();
    lines->push_back("done");
}

TEST_F(HttpTest, TaskAwaitsAnExchangeAndResumesInALaterFrame) {
    std::vector<std::string> lines;
    auto& host = CreateObject("host").AddComponent<Host>();
    TaskHandle h = host.StartCoroutine(Fetch(Url("/hello"), &lines));
    // StartCoroutine runs the body up to its first suspension, so "asks" is there before any frame
    // has been stepped.
    EXPECT_EQ(lines, (std::vector<std::string>{"asks"}));
    ASSERT_TRUE(RunUntil([&] { return !h.IsRunning(); }, kDt));
    EXPECT_EQ(lines, (std::vector<std::string>{"asks", "200 hi", "done"}));
}

TEST_F(HttpTest, StoppedOrDestroyedTaskNeverResumesFromItsExchange) {
    std::vector<std::string> stoppedLines, destroyedLines;
    auto& host = CreateObject("host").AddComponent<Host>();
    GameObject& doomed = CreateObject("doomed");
    TaskHandle stopped = host.StartCoroutine(Fetch(Url("/slow"), &stoppedLines));
    (void)doomed.AddComponent<Host>().StartCoroutine(Fetch(Url("/slow"), &destroyedLines));
    // After this frame both tasks are suspended on their slow exchange; one is then stopped
    // directly and the other loses its host object.
    Step();
    stopped.Stop();
    Destroy(doomed);
    // The exchanges run to their end although nobody waits for them. The extra three frames give a
    // wrongly resumed task the chance to add its "200 late" line.
    ASSERT_TRUE(RunUntil([] { return Http::pending() == 0; }, kDt));
    Step(3);
    EXPECT_EQ(stoppedLines, (std::vector<std::string>{"asks"}));
    EXPECT_EQ(destroyedLines, (std::vector<std::string>{"asks"}));
}

Task FetchOrHand(std::string url, std::vector<std::string>* lines, std::vector<std::string>* handed) {
    // The handler captures the pointer by value, not the coroutine's locals, because it is called
    // when the task that made it is gone.
    HttpResponse r = co_await Http::Get(url, 5).OrIfAbandoned(
        [handed](HttpResponse late) { handed->push_back(std::to_string(late.status) + " " + late.body); });
    lines->push_back(std::to_string(r.status) + " " + r.body);
}

TEST_F(HttpTest, AnAbandonedReplyGoesToItsHandlerOnlyWhenItsTaskIsGone) {
    std::vector<std::string> lines, handed, keptLines, keptHanded;
    GameObject& doomed = CreateObject("doomed");
    (void)doomed.AddComponent<Host>().StartCoroutine(FetchOrHand(Url("/slow"), &lines, &handed));
    auto& host = CreateObject("host").AddComponent<Host>();
    TaskHandle kept = host.StartCoroutine(FetchOrHand(Url("/slow"), &keptLines, &keptHanded));
    Step();
    Destroy(doomed);
    // Waits for the kept task as well as for the exchanges, since its last line is written when it
    // resumes with the reply.
    ASSERT_TRUE(RunUntil([&] { return Http::pending() == 0 && !kept.IsRunning(); }, kDt));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(handed, (std::vector<std::string>{"200 late"}));
    EXPECT_EQ(keptLines, (std::vector<std::string>{"200 late"}));
    EXPECT_TRUE(keptHanded.empty());
}

}  // namespace
}  // namespace enginetest

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace enginetest {
namespace {

// A throwaway certificate that no trust store knows.
struct SelfSigned {
    // Subject and issuer are the same name and the certificate is signed with its own key, which
    // makes it self-signed. Signing comes last because the signature covers the fields set before
    // it.
    SelfSigned() {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        // Valid from now for 3600 seconds, so expiry is not what gets it refused.
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    // X509_set_pubkey took its own reference to the key, so the certificate and the key are each
    // released here.
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // A copy would hold the same raw pointers and free them a second time.
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;
    // The default initialisers run before the constructor body, so key and cert already exist when
    // it fills them in.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
};

using Https = EngineTest;

TEST_F(Https, UntrustedCertificateIsANetworkErrorAndNothingIsSent) {
    SelfSigned pair;
    httplib::SSLServer server(pair.cert, pair.key);
    ASSERT_TRUE(server.is_valid());
    // Atomic because the handler counts on a server thread while the test reads it here.
    std::atomic<int> served{0};
    server.Post("/form", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("ok", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);

    std::optional<HttpResponse> got;
    Http::Send({"POST", "https://127.0.0.1:" + std::to_string(port) + "/form", {{"secret", "x"}}, 5},
               [&](HttpResponse r) { got = std::move(r); });
    // The result is not asserted yet: an ASSERT that returned here would leave the thread
    // unjoined. The server is stopped and joined first, then the reply is checked.
    RunUntil([&] { return got.has_value(); }, kDt);
    server.stop();
    thread.join();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->networkError) << "the server's certificate must be checked";
    // Zero means the POST never reached the handler, so the form field was not handed over before
    // the certificate was refused.
    EXPECT_EQ(served.load(), 0);
}

}  // namespace
}  // namespace enginetest
