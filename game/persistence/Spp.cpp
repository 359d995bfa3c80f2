#include "game/persistence/Spp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "game/persistence/DateText.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Scramble.h"
#include "quorvel/protocol/AdIds.h"
#include "quorvel/protocol/Text.h"

namespace SPP {

namespace {

// A guarded number: its plain key, the key of its scrambled copy and its default.
struct PairKeys {
    const char* plain;
    const char* scrambled;
    int fallback;
};

// The stored integer, or none when the key is absent or holds a text.
std::optional<int> ReadInt(engine::PrefStore& store, const char* key) {
    if (!store.HasKey(key)) return std::nullopt;
    const int a = store.GetInt(key, 0);
    const int b = store.GetInt(key, 1);
    if (a != b) return std::nullopt;  // the fallback came back: not an integer
    return a;
}

// The stored text, or none when the key is absent or holds an integer.
std::optional<std::string> ReadString(engine::PrefStore& store, const char* key) {
    if (!store.HasKey(key)) return std::nullopt;
    std::string a = store.GetString(key, "");
    if (!a.empty()) return a;
    if (store.GetString(key, "-") != "") return std::nullopt;  // an integer
    return a;
}

// Adding in 64 bits and clamping keeps a huge balance from wrapping into a negative one.
int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr PairKeys kCoin{Keys::Coin, Keys::SCoin, 0};
constexpr PairKeys kScore{Keys::Score, Keys::SScore, 0};
constexpr PairKeys kGameScore{Keys::GameScore, Keys::GameSScore, 0};
constexpr PairKeys kWeekScore{Keys::WeekScore, Keys::WeekSScore, 0};
constexpr PairKeys kRewardBox{Keys::RewardBoxCount, Keys::SRewardBoxCount, 0};
constexpr PairKeys kHeart{Keys::GameSavedHeart, Keys::SGameSavedHeart, 3};
constexpr PairKeys kFirstInstall{Keys::IsFirstInstall, Keys::SIsFirstInstall, 1};
constexpr PairKeys kSavedGrants{Keys::GameSavedGrants, Keys::SGameSavedGrants, 0};

// Both copies in one batch: a crash between them would leave a pair that reads as its
// default.
void WritePair(engine::PrefStore& store, const PairKeys& keys, int value) {
    engine::PrefBatch batch(store);
    store.SetInt(keys.plain, value);
    store.SetString(keys.scrambled, Scramble::GetStringFromInt(value));
    batch.Commit();
}

// The number when both copies exist and agree. Otherwise the default is written through
// `writeDefault` (the value's own setter, so its side effects happen as for any other
// write) and returned.
template <typename WriteDefault>
int ReadPair(engine::PrefStore& store, const PairKeys& keys, WriteDefault&& writeDefault) {
    const std::optional<int> plain = ReadInt(store, keys.plain);
    if (plain && store.HasKey(keys.scrambled) &&
        Scramble::GetIntFromString(ReadString(store, keys.scrambled).value_or("")) == *plain) {
        return *plain;
    }
    writeDefault(keys.fallback);
    return keys.fallback;
}

constexpr int kNewGameHearts = 3;
constexpr int kLanguageCount = 4;
constexpr int kLastDailyRewardIndex = 8;
constexpr double kCommentEveryDays = 3.0;
constexpr int kCommentPromptsAfterFirst = 5;

}  // namespace

// ------------------------------------------------------------------------- value pairs

int Spp::GetCoin() {
    return ReadPair(Store(), kCoin, [this](int v) { SetCoin(v); });
}
void Spp::SetCoin(int value) { WritePair(Store(), kCoin, value); }
void Spp::AddCoin(int value) {
    Step step(*this);  // the read and the write: a default written back by the read goes with it
    SetCoin(SaturatingAdd(value, GetCoin()));
    step.Commit();
}

int Spp::GetScore() {
    return ReadPair(Store(), kScore, [this](int v) { SetScore(v); });
}
void Spp::SetScore(int value) { WritePair(Store(), kScore, value); }

int Spp::GetGameScore() {
    return ReadPair(Store(), kGameScore, [this](int v) { SetGameScore(v); });
}
void Spp::SetGameScore(int value) { WritePair(Store(), kGameScore, value); }

int Spp::GetWeekScore() {
    return ReadPair(Store(), kWeekScore, [this](int v) { SetWeekScore(v); });
}
void Spp::SetWeekScore(int value) { WritePair(Store(), kWeekScore, value); }
void Spp::SetBestWeekScore(int value) {
    Step step(*this);
    if (value > GetWeekScore()) SetWeekScore(value);
    step.Commit();
}

int Spp::GetRewardBoxCount() {
    return ReadPair(Store(), kRewardBox, [this](int v) { SetRewardBoxCount(v); });
}
void Spp::SetRewardBoxCount(int value) { WritePair(Store(), kRewardBox, value); }
void Spp::AddRewardBoxCount() {
    Step step(*this);
    SetRewardBoxCount(SaturatingAdd(GetRewardBoxCount(), 1));
    step.Commit();
}

int Spp::GetSavedGrants() {
    const int v = ReadPair(Store(), kSavedGrants, [this](int d) { SetSavedGrants(d); });
    return v < 0 ? 0 : v;
}
void Spp::SetSavedGrants(int value) { WritePair(Store(), kSavedGrants, value < 0 ? 0 : value); }

int Spp::GetGameHeart() {
    return ReadPair(Store(), kHeart, [this](int v) { SetGameHeart(v); });
}
void Spp::SetGameHeart(int value) {
    Step step(*this);
    WritePair(Store(), kHeart, value);
    if (value == kNewGameHearts) {
        // A new game: its first new best score is announced again.
        SetHasNewRecord(true);
        GetIsFirstGame();
    }
    step.Commit();
}

int Spp::GetIsFirstInstall() {
    return ReadPair(Store(), kFirstInstall, [this](int v) { SetIsFirstInstall(v); });
}
void Spp::SetIsFirstInstall(int value) { WritePair(Store(), kFirstInstall, value); }

// ----------------------------------------------------------------------- running score

void Spp::SetLocalScore(int value) {
    _localScore = value;
    _location = Scramble::GetStringFromInt(value);
    SetBestWeekScore(value);
}

int Spp::GetLocalScore() const {
    const int decoded = Scramble::GetIntFromString(_location);
    return decoded == _localScore ? decoded : 0;
}

bool Spp::AddLocalScore(int value) {
    const bool intact = Scramble::GetIntFromString(_location) == _localScore;
    const int score = intact ? SaturatingAdd(_localScore, value) : value;
    _localScore = score;
    _location = Scramble::GetStringFromInt(score);
    Step step(*this);  // the week score, the best score and the announcement flag together
    SetBestWeekScore(score);
    if (score < GetScore()) {
        step.Commit();
        return false;
    }
    SetScore(score);
    const bool announce = _hasNewRecord && !_isFirstGame;
    if (announce) SetHasNewRecord(false);
    step.Commit();
    if (OnNewBestScore) OnNewBestScore(score);
    return announce;
}

// ------------------------------------------------------------------------------ flags

bool Spp::ReadFlag(const char* key, bool& mirror) {
    const std::optional<int> stored = ReadInt(Store(), key);
    if (!stored) Store().SetInt(key, 1);  // absent or not a number: the default, written back
    mirror = !stored || *stored != 0;
    return mirror;
}

bool Spp::GetHasNewRecord() { return ReadFlag(Keys::HasNewRecord, _hasNewRecord); }
void Spp::SetHasNewRecord(bool flag) {
    Store().SetInt(Keys::HasNewRecord, flag ? 1 : 0);
    _hasNewRecord = flag;
}

bool Spp::GetIsFirstGame() { return ReadFlag(Keys::IsFirstGame, _isFirstGame); }
void Spp::SetIsFirstGame(bool flag) {
    Store().SetInt(Keys::IsFirstGame, flag ? 1 : 0);
    _isFirstGame = flag;
}

// --------------------------------------------------------------------------- settings

int Spp::GetMusic() const { return ReadInt(Store(), Keys::Music).value_or(1) != 0 ? 1 : 0; }
void Spp::SetMusic(bool isOn) { Store().SetInt(Keys::Music, isOn ? 1 : 0); }

int Spp::GetSoundEffects() const { return ReadInt(Store(), Keys::SoundEffects).value_or(1) != 0 ? 1 : 0; }
void Spp::SetSoundEffects(bool isOn) { Store().SetInt(Keys::SoundEffects, isOn ? 1 : 0); }

int Spp::GetLanguage() const {
    const int language = ReadInt(Store(), Keys::Language).value_or(0);
    // Callers index their tables with it: anything unknown is English.
    return language >= 0 && language < kLanguageCount ? language : 0;
}
void Spp::SetLanguage(int languageTypes) { Store().SetInt(Keys::Language, languageTypes); }

// ------------------------------------------------------------------------- saved game

namespace {

// One digit per number. Only 0..7 (empty or a die) are stored: anything else (a power's
// 8..10 above all, whose two digits would make a board text of the wrong length and lose
// the whole game) is stored as `outside`.
std::string NumbersText(std::span<const int> numbers, int lowest, int outside) {
    std::string text;
    for (const int n : numbers) text += static_cast<char>('0' + (n >= lowest && n <= 7 ? n : outside));
    return text;
}

bool AllDice(std::span<const int> numbers) {
    return std::all_of(numbers.begin(), numbers.end(), [](int n) { return n >= 1 && n <= 7; });
}

// One stored character back to a die number: non-digits become `notANumber`, and 8 or 9
// (no die shows them) become an empty square.
int DieFromChar(char c, int notANumber) {
    if (c < '0' || c > '9') return notANumber;
    const int n = c - '0';
    return n >= 8 ? 0 : n;
}

}  // namespace

void Spp::SaveGame(std::span<const int> arrOfDices, std::span<const int> dices) {
    Step step(*this);  // board, tray and score: one saved game, never a mix of two
    if (arrOfDices.empty() || arrOfDices.size() > BoardSize) {
        // Discards the saved game as a whole.
        for (const char* key : {Keys::GameSaved, Keys::GameSavedDice, Keys::GameScore, Keys::GameSScore,
                                Keys::SGameSavedHeart, Keys::GameSavedHeart}) {
            Store().DeleteKey(key);
        }
        step.Commit();
        return;
    }
    // A tray of anything but dice (a power is stored with the grants) is no tray piece.
    if (!dices.empty() && dices.size() <= 2 && AllDice(dices)) {
        Store().SetString(Keys::GameSavedDice, NumbersText(dices, 1, 1));
    } else {
        Store().DeleteKey(Keys::GameSavedDice);
    }
    if (!std::all_of(arrOfDices.begin(), arrOfDices.end(), [](int n) { return n >= 0 && n <= 7; }))
        engine::Log::Warn("SaveGame: a square outside 0..7 is stored empty");
    Store().SetString(Keys::GameSaved, NumbersText(arrOfDices, 0, 0));
    SetGameScore(GetLocalScore());
    step.Commit();
}

std::optional<Spp::Board> Spp::LoadGame(std::optional<std::vector<int>>& dices) {
    dices.reset();
    const std::string boardText = ReadString(Store(), Keys::GameSaved).value_or("");
    if (boardText.size() != BoardSize) return std::nullopt;
    Board board{};
    for (std::size_t k = 0; k < board.size(); ++k) board[k] = DieFromChar(boardText[k], 0);

    const std::string trayText = ReadString(Store(), Keys::GameSavedDice).value_or("");
    if (trayText.size() == 1 || trayText.size() == 2) {
        std::vector<int> tray;
        for (const char c : trayText) tray.push_back(DieFromChar(c, 1));
        // A tray die must show 1..7; anything else only comes from altered storage, and the
        // caller then deals a fresh piece.
        const bool valid = std::all_of(tray.begin(), tray.end(), [](int n) { return n >= 1 && n <= 7; });
        if (valid) dices = std::move(tray);
    }
    return board;
}

// ----------------------------------------------------------------------------- themes

void Spp::StoreThemes(const Themes& owned) {
    // Owned themes take an even digit, others an odd one, each drawn afresh.
    std::string text;
    for (const bool isOwned : owned) {
        const int a = engine::Random::Range(0, 4);
        text += Scramble::GetCharFromList(2 * a + (isOwned ? 0 : 1));
    }
    Store().SetString(Keys::Themes, text);
}

Spp::Themes Spp::GetThemes() {
    const std::optional<std::string> text = ReadString(Store(), Keys::Themes);
    if (text && text->size() == ThemeCount) {
        Themes owned{};
        bool readable = true;
        for (std::size_t i = 0; i < owned.size() && readable; ++i) {
            const int digit = Scramble::GetIntFromListNegative((*text)[i]);
            readable = digit >= 0;
            owned[i] = digit >= 0 && digit % 2 == 0;
        }
        if (readable) return owned;
    }
    // Absent or unreadable (short, long, foreign characters): only theme 0 is owned.
    Step step(*this);
    Store().DeleteKey(Keys::Themes);
    Themes fresh{};
    fresh[0] = true;
    StoreThemes(fresh);
    step.Commit();
    return fresh;
}

void Spp::ShopTheme(int themeIndex) {
    if (themeIndex < 0 || themeIndex >= ThemeCount) {
        engine::Log::Warn("ShopTheme: no theme " + std::to_string(themeIndex));
        return;
    }
    Step step(*this);
    Themes owned = GetThemes();
    owned[static_cast<std::size_t>(themeIndex)] = true;
    StoreThemes(owned);
    SetActiveTheme(themeIndex);
    step.Commit();
}

void Spp::SetActiveTheme(int themeIndex) {
    Store().SetString(Keys::ActiveTheme, Scramble::GetStringFromInt(themeIndex));
}

int Spp::GetActiveTheme() {
    const int index = Scramble::GetIntFromString(ReadString(Store(), Keys::ActiveTheme).value_or(""));
    const Themes owned = GetThemes();
    if (index < 0 || index >= ThemeCount) return 0;
    return owned[static_cast<std::size_t>(index)] ? index : 0;
}

// ---------------------------------------------------------------------- dated records

namespace {

std::optional<DateText::TimePoint> ReadDate(engine::PrefStore& store, const char* key) {
    const std::optional<std::string> text = ReadString(store, key);
    if (!text) return std::nullopt;
    return DateText::Parse(*text);
}

void StoreDate(engine::PrefStore& store, const char* key, DateText::TimePoint t) {
    store.SetString(key, DateText::Format(t));
}

}  // namespace

void Spp::StampNow(const char* key) { StoreDate(Store(), key, engine::WallClock::Now()); }

bool Spp::IsDateOfComment() {
    const std::optional<DateText::TimePoint> last = ReadDate(Store(), Keys::DateOfComment);
    if (!last) {
        StampNow(Keys::DateOfComment);  // absent or unreadable: the clock starts now
        return false;
    }
    const double days = DateText::DaysBetween(*last, engine::WallClock::Now());
    if (days < 0) {
        StampNow(Keys::DateOfComment);  // a date in the future: the device clock went back
        return false;
    }
    if (days < kCommentEveryDays) return false;
    const std::optional<int> count = ReadInt(Store(), Keys::CommentCount);
    if (!count) {
        Store().SetInt(Keys::CommentCount, kCommentPromptsAfterFirst);
        StampNow(Keys::DateOfComment);
        return true;
    }
    StampNow(Keys::DateOfComment);
    if (*count <= 0) return false;
    Store().SetInt(Keys::CommentCount, *count - 1);
    return true;
}

void Spp::WriteDailyRewardIndex(int value) {
    Step step(*this);
    Store().SetInt(Keys::LastDailyRewardIndex, value);
    Store().SetString(Keys::SLastDailyRewardIndex, Scramble::GetStringFromInt(value));
    step.Commit();
}

bool Spp::IsDailyRewardDate() {
    const auto due = [this] {
        const std::optional<DateText::TimePoint> last = ReadDate(Store(), Keys::LastDailyRewardDate);
        if (!last) return std::optional<bool>{};
        return std::optional<bool>{DateText::DaysBetween(*last, engine::WallClock::Now()) >= 1.0};
    };
    if (const std::optional<bool> result = due()) return *result;
    // Fresh, lost or damaged date: claimable at once, from day 0.
    Step step(*this);
    StoreDate(Store(), Keys::LastDailyRewardDate, engine::WallClock::Now() - std::chrono::hours(24));
    WriteDailyRewardIndex(0);
    step.Commit();
    return due().value_or(false);  // evaluated once more, never looped
}

int Spp::GetLastDailyRewardIndex() {
    Step step(*this);  // a damaged index and its repair
    if (Store().HasKey(Keys::LastDailyRewardIndex) && Store().HasKey(Keys::SLastDailyRewardIndex)) {
        const std::optional<int> plain = ReadInt(Store(), Keys::LastDailyRewardIndex);
        const int decoded = Scramble::GetIntFromString(ReadString(Store(), Keys::SLastDailyRewardIndex).value_or(""));
        if (plain && decoded == *plain && decoded >= 0 && decoded <= kLastDailyRewardIndex) {
            step.Commit();
            return decoded;
        }
        // Edited: the claim date goes too, so the next look finds a reward due.
        Store().DeleteKey(Keys::LastDailyRewardDate);
        Store().DeleteKey(Keys::LastDailyRewardIndex);
        Store().DeleteKey(Keys::SLastDailyRewardIndex);
    }
    WriteDailyRewardIndex(0);
    step.Commit();
    return 0;
}

void Spp::AddLastDailyRewardIndex() {
    Step step(*this);  // the day and its date: a claim is stamped with the day it advanced
    const int i = GetLastDailyRewardIndex();
    WriteDailyRewardIndex(i >= kLastDailyRewardIndex ? 0 : i + 1);
    StampNow(Keys::LastDailyRewardDate);
    step.Commit();
}

int Spp::GetTournamentDate() {
    if (!Store().HasKey(Keys::TournamentDate)) return -1;
    const std::optional<DateText::TimePoint> end = ReadDate(Store(), Keys::TournamentDate);
    if (!end) {
        Step step(*this);
        SetTournamentDate(-1);
        SetWeekScore(0);
        step.Commit();
        return -1;
    }
    const double sinceEnd = DateText::SecondsBetween(*end, engine::WallClock::Now());
    if (sinceEnd >= 0) {
        SetWeekScore(0);  // the week is over, at every look
        return -1;
    }
    // An end far in the future (an edited date) still gives a number the caller can show.
    return static_cast<int>(std::min(std::trunc(-sinceEnd), double{std::numeric_limits<int>::max()}));
}

void Spp::SetTournamentDate(int seconds) {
    Step step(*this);
    SetWeekScore(0);
    StoreDate(Store(), Keys::TournamentDate, engine::WallClock::Now() + std::chrono::seconds(seconds));
    step.Commit();
}

std::string Spp::GetTournamentName() const { return ReadString(Store(), Keys::TournamentName).value_or(""); }
void Spp::SetTournamentName(const std::string& name) { Store().SetString(Keys::TournamentName, name); }

std::string Spp::GetTournamentImei() const { return ReadString(Store(), Keys::TournamentImei).value_or(""); }
void Spp::SetTournamentImei(const std::string& imei) { Store().SetString(Keys::TournamentImei, imei); }

// -------------------------------------------------------------------- advertising ids

namespace {

std::array<const std::string*, 5> Fields(const MyAdKeys& keys) {
    return {&keys.idI, &keys.viV, &keys.bnrB, &keys.intrI, &keys.nvn};
}

// An id we can store and read back: more than one character once trimmed, and no "|",
// which would split it into two on reading.
bool UsableId(const std::string& id) {
    const std::string_view trimmed = quorvel::protocol::TrimWhite(id);
    return trimmed.size() > 1 && trimmed.find('|') == std::string_view::npos;
}

}  // namespace

std::string Spp::ConvertCodeIntToNormalIntAd(const std::string& st) { return quorvel::protocol::UnpermuteDigits(st); }

std::string Spp::ConvertNormalIntToCodeIntAd(const std::string& st) { return quorvel::protocol::PermuteDigits(st); }

void Spp::SetAdKeys(const std::optional<MyAdKeys>& adKeys) {
    bool usable = adKeys.has_value();
    if (usable) {
        for (const std::string* id : Fields(*adKeys)) usable = usable && UsableId(*id);
    }
    StoreAdKeys(usable ? *adKeys : MyAdKeys::Defaults());
    GetAdKeys();
}

void Spp::StoreAdKeys(const MyAdKeys& adKeys) {
    std::string stored;
    for (const std::string* id : Fields(adKeys)) {
        if (!stored.empty()) stored += '|';
        stored += ConvertNormalIntToCodeIntAd(std::string(quorvel::protocol::TrimWhite(*id)));
    }
    Store().SetString(Keys::MobileAdsKeysConfigs, stored);
}

void Spp::GetAdKeys() {
    Step step(*this);
    if (Store().HasKey(Keys::MobileAdsKeysConfigs)) {
        const std::string stored = ReadString(Store(), Keys::MobileAdsKeysConfigs).value_or("");
        // Same form as the web server's reply: five trimmed, permuted ids joined by "|".
        if (const auto ids = quorvel::protocol::ParseAdIdReply(stored)) {
            AdKeys = MyAdKeys{(*ids)[0], (*ids)[1], (*ids)[2], (*ids)[3], (*ids)[4]};
            step.Commit();
            return;
        }
        Store().DeleteKey(Keys::MobileAdsKeysConfigs);
    }
    // Stored without the reload, so even a broken build setting cannot loop.
    StoreAdKeys(MyAdKeys::Defaults());
    AdKeys = MyAdKeys::Defaults();
    step.Commit();
}

}  // namespace SPP
