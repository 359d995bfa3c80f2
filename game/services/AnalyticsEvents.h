#pragma once
// The analytics events; each is sent by its enumerator's name, spelled as below.
#include <optional>
#include <string_view>

namespace Services {

enum class AnalyticsEvents {
    New_Install = 0,
    Daily_Open = 1,
    Open_Leaderboard = 2,
    Open_Themes = 3,
    Menu_Video = 4,
    Continue_Video = 5,
    Bubble_Video = 6,
    Reward_Box_Video = 7,
    Menu_Banner = 8,
    Lose_Banner = 9,
    CliCk_Share = 10,
    Click_Rate_Us = 11,
    New_Game = 12,
    Load_Game = 13,
    Go_To_Game = 14,
    Buy_Themes = 15,
    Buy_Theme = 16,
    Use_Recycle_Bin = 17,
    Use_Hammer = 18,
    Open_Tournament = 19,
    Select_English = 20,
    Select_Arabic = 21,
    Select_French = 22,
    Select_Hindi = 23,
};

inline constexpr int AnalyticsEventCount = 24;

// The enumerator's name ("CliCk_Share"); "" for a value outside 0..23.
std::string_view ToString(AnalyticsEvents ev);
std::optional<AnalyticsEvents> AnalyticsEventFromName(std::string_view name);
// The event of a language list position: 0 English, 1 Arabic, 2 Hindi, 3 French.
std::optional<AnalyticsEvents> LanguageSelectEvent(int listPosition);

}  // namespace Services
