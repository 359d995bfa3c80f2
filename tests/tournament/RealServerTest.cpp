// The game's exchange against the real quorvel-server: the id made once and kept, points
// accumulating, the ranking, the prizes and the reward of a finished tournament paid once.
#include <ctime>

#include "TournamentFixture.h"
#include "game/persistence/Spp.h"
#include "quorvel/protocol/TournamentId.h"

namespace tournamenttest {
namespace {

using Tournament::ExchangeResult;
using Tournament::TournamentUser;
using Users = std::vector<TournamentUser>;

SPP::Spp& Store() { return fixture::TheServices().spp; }

// Plays as one player: the stored id (empty: a new one is made) and name, with a week score.
void BecomePlayer(const std::string& id, const std::string& name, int weekScore) {
    Store().SetTournamentImei(id);
    Store().SetTournamentName(name);
    Store().SetWeekScore(weekScore);
}

class RealServerTest : public TournamentTest {};

TEST_F(RealServerTest, FirstExchangeMakesTheIdAndLaterOnesReuseItWhilePointsAccumulate) {
    ServerProcess server;
    UseServer(server.Url());
    BecomePlayer("", "  Alice  ", 120);

    ASSERT_EQ(Exchange(), ExchangeResult::Shown) << manager().LastToast();
    const std::string id = Store().GetTournamentImei();
    EXPECT_EQ(id.size(), 20u);
    EXPECT_TRUE(quorvel::protocol::IsValidTournamentId(id));
    EXPECT_EQ(panel().Users().users, (Users{{"Alice", 120}}));
    const auto& first = panel().OtherData();
    EXPECT_EQ(first.GetMyRank(), "1");
    EXPECT_EQ(first.GetPoints(), "120");
    EXPECT_EQ(first.GetReward(), 0);
    EXPECT_EQ(first.GetL1Coins(), "700");
    EXPECT_EQ(first.GetL2Coins(), "500");
    EXPECT_EQ(first.GetL3Coins(), "300");
    EXPECT_GT(first.GetTournamentTime(), 0);
    EXPECT_LE(first.GetTournamentTime(), 7 * 24 * 3600);
    // The end is stored and the week score starts again from 0.
    EXPECT_NEAR(Store().GetTournamentDate(), first.GetTournamentTime(), 2);
    EXPECT_EQ(Store().GetWeekScore(), 0);

    Settle();
    Store().SetWeekScore(30);
    ASSERT_EQ(Exchange(), ExchangeResult::Shown) << manager().LastToast();
    EXPECT_EQ(Store().GetTournamentImei(), id);
    EXPECT_EQ(panel().OtherData().GetPoints(), "150");
    EXPECT_EQ(panel().Users().users, (Users{{"Alice", 150}}));
}

TEST_F(RealServerTest, RankAndRankingFollowTheOtherPlayers) {
    ServerProcess server;
    UseServer(server.Url());
    // A "|" in a name must not shift the payload's fields.
    BecomePlayer(TestId(1), "Bo|b", 500);
    ASSERT_EQ(Exchange(), ExchangeResult::Shown) << manager().LastToast();
    Settle();
    BecomePlayer(TestId(2), "Carol", 300);
    ASSERT_EQ(Exchange(), ExchangeResult::Shown) << manager().LastToast();
    Settle();
    BecomePlayer("", "Alice", 400);
    ASSERT_EQ(Exchange(), ExchangeResult::Shown) << manager().LastToast();

    EXPECT_EQ(panel().Users().users, (Users{{"Bo|b", 500}, {"Alice", 400}, {"Carol", 300}}));
    EXPECT_EQ(panel().OtherData().GetMyRank(), "2");
    EXPECT_EQ(panel().OtherData().GetPoints(), "400");
    EXPECT_EQ(panel().OtherData().GetL1Coins(), "700");
}

TEST_F(RealServerTest, FinishedTournamentsRewardArrivesOnce) {
    // An hour-long tournament that ends two seconds from now.
    const std::time_t end = std::time(nullptr) + 2;
    ServerProcess server("tournament_length_seconds = 3600\ntournament_start = " + std::to_string(end - 3600) + "\n");
    UseServer(server.Url());
    BecomePlayer("", "Alice", 40);
    Store().SetCoin(25);
    std::vector<int> shown;
    manager().session = std::make_shared<Tournament::TournamentSession>(fixture::TheServices().spp);
    manager().session->onReward = [&](int coins) { shown.push_back(coins); };

    ASSERT_EQ(Exchange(), ExchangeResult::Shown) << manager().LastToast();
    EXPECT_EQ(panel().OtherData().GetReward(), 0);
    EXPECT_LE(panel().OtherData().GetTournamentTime(), 2);

    while (std::time(nullptr) < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Settle();
    ASSERT_EQ(Exchange(), ExchangeResult::Shown) << manager().LastToast();
    EXPECT_EQ(panel().OtherData().GetReward(), 700);  // first place of the finished one
    EXPECT_EQ(Store().GetCoin(), 725);
    EXPECT_GT(panel().OtherData().GetTournamentTime(), 3000);  // the next tournament
    EXPECT_EQ(panel().OtherData().GetPoints(), "0");

    Settle();
    ASSERT_EQ(Exchange(), ExchangeResult::Shown) << manager().LastToast();
    EXPECT_EQ(panel().OtherData().GetReward(), 0);
    EXPECT_EQ(Store().GetCoin(), 725);
    EXPECT_EQ(shown, (std::vector<int>{700}));
}

}  // namespace
}  // namespace tournamenttest
