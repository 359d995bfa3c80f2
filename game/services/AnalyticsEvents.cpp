/*
 * Translates analytics events to the names they are sent under and back again. Both directions use
 * one table indexed by the enumerator's number, so a name that is found converts back to the same
 * text. A separate switch turns a row of the language list into its selection event.
 */
#include "game/services/AnalyticsEvents.h"

#include <array>

namespace Services {
namespace {
// The order must follow the enumerator values, as the value is the index. A missing entry still
// compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, AnalyticsEventCount> kNames = {
    "New_Install",  "Daily_Open",       "Open_Leaderboard", "Open_Themes",   "Menu_Video",    "Continue_Video",
    "Bubble_Video", "Reward_Box_Video", "Menu_Banner",      "Lose_Banner",   "CliCk_Share",   "Click_Rate_Us",
    "New_Game",     "Load_Game",        "Go_To_Game",       "Buy_Themes",    "Buy_Theme",     "Use_Recycle_Bin",
    "Use_Hammer",   "Open_Tournament",  "Select_English",   "Select_Arabic", "Select_French", "Select_Hindi",
};
}  // namespace

std::string_view ToString(AnalyticsEvents ev) {
    const int i = static_cast<int>(ev);
    return i >= 0 && i < AnalyticsEventCount ? kNames[static_cast<std::size_t>(i)] : std::string_view{};
}

std::optional<AnalyticsEvents> AnalyticsEventFromName(std::string_view name) {
    for (int i = 0; i < AnalyticsEventCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<AnalyticsEvents>(i);
    return std::nullopt;
}

std::optional<AnalyticsEvents> LanguageSelectEvent(int listPosition) {
    switch (listPosition) {
        case 0: return AnalyticsEvents::Select_English;
        case 1: return AnalyticsEvents::Select_Arabic;
        // Hindi comes before French here but after it in the enumeration, so adding the position
        // to Select_English would swap the two.
        case 2: return AnalyticsEvents::Select_Hindi;
        case 3: return AnalyticsEvents::Select_French;
        default: return std::nullopt;
    }
}

}  // namespace Services
