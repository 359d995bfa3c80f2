// Stopping the server: a Stop() that comes before Run() is under way is not lost; a
// port in use is not shared.
#include <chrono>
#include <future>

#include "ServerFixture.h"

namespace quorvel::server::test {
namespace {

using namespace std::chrono_literals;

class ServerStop : public ServerFixture {
protected:
    // Runs the server on a thread after `beforeRun`, then `afterLaunch`; true when Run()
    // returns by itself. Otherwise the server is stopped again so the thread can end.
    bool RunEnds(QuorvelServer& server, const std::function<void()>& beforeRun,
                 const std::function<void()>& afterLaunch) {
        beforeRun();
        std::promise<void> ended;
        std::future<void> done = ended.get_future();
        std::thread runner([&] {
            server.Run();
            ended.set_value();
        });
        afterLaunch();
        const bool ends = done.wait_for(5s) == std::future_status::ready;
        while (done.wait_for(50ms) != std::future_status::ready) server.Stop();
        runner.join();
        return ends;
    }
};

TEST_F(ServerStop, AStopBeforeOrJustAfterRunStartsEndsIt) {
    {
        QuorvelServer server(BaseConfig(), clock_);
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        EXPECT_TRUE(RunEnds(
            server, [&] { server.Stop(); }, [] {}))
            << "a Stop() before Run() was lost";
    }
    for (int round = 0; round < 20; ++round) {
        QuorvelServer server(BaseConfig(), clock_);
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        ASSERT_TRUE(RunEnds(
            server, [] {}, [&] { server.Stop(); }))
            << "a Stop() racing Run() was lost, round " << round;
    }
}

// A second server on a port already served is refused, instead of sharing the port
// (and the players) with the first one.
TEST_F(ServerStop, ASecondServerCannotTakeAPortInUse) {
    QuorvelServer first(BaseConfig(), clock_);
    std::string error;
    const auto port = first.Start(error);
    ASSERT_TRUE(port) << error;
    ServerConfig other = BaseConfig();
    other.listenPort = *port;
    other.dbPath = dbPath_ + ".other";
    QuorvelServer second(other, clock_);
    EXPECT_FALSE(second.Start(error));
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

}  // namespace
}  // namespace quorvel::server::test
