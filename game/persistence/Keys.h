/*
 * Gives each stored preference one named string constant, so that the code reading a value and the
 * code writing it use the same key. The constants come first, then an array that lists the main
 * table for code that walks over the keys, then two later keys that stand outside that array. The
 * C++ names may be changed freely; the strings may not.
 */
#pragma once
// The names of everything the game keeps in preference storage. These strings are the
// stored format: changing one loses that value on every installed copy, so they stay
// exactly as shipped, odd spellings included.
#include <array>

namespace SPP {

// Everything here is static and constexpr, so no object is needed, and the header can be included
// in many source files without a separate definition.
class Keys {
public:
    // Several entries come in twos, a name and the same name with an added S, each with its own
    // string. The strings must all differ: two constants with equal text would name the same
    // stored value, and writing one would overwrite the other.
    static constexpr const char* Coin = "CoinCount";
    static constexpr const char* SCoin = "alkidhfvp98y43fibasd987";
    static constexpr const char* Score = "Score";
    static constexpr const char* SScore = "ikubaldsfi9w4efn089";
    static constexpr const char* GameScore = "GameScore";
    // In this name and in WeekSScore the S stands before Score, not at the front as in SCoin or
    // SGameSavedHeart, so a search for names that begin with S misses both.
    static constexpr const char* GameSScore = "ihulu2368nfi9w4jhnrykmd";
    static constexpr const char* WeekScore = "WeekScore";
    static constexpr const char* WeekSScore = "iv3huverrv2368saerfvaskmd";
    static constexpr const char* RewardBoxCount = "RewardBoxCount";
    static constexpr const char* SRewardBoxCount = "klnads78qrn0w2ejfv2dwf4";
    static constexpr const char* GameSaved = "bhryjetuklertywertyt46";
    // This string and the one for GameSaved share their first nine characters and their ending, so
    // compare them in full when copying or searching.
    static constexpr const char* GameSavedDice = "bhryjetukhb56svc3ertyt46";
    static constexpr const char* GameSavedHeart = "GameSavedHeart";
    static constexpr const char* SGameSavedHeart = "ksdjbvpiau0924f872f";
    static constexpr const char* IsFirstInstall = "IsFirstInstall";
    static constexpr const char* SIsFirstInstall = "oiazdfpnd354y576hfpsnd";
    // The stored string has a space that the C++ name lacks. A key built from the constant's name
    // would therefore miss the value.
    static constexpr const char* SoundEffects = "Sound Effects";
    static constexpr const char* Music = "Music";
    static constexpr const char* HasNewRecord = "HasNewRecord";
    // The string differs from the constant's name by one letter. Correcting it would make the game
    // look under a new key and find nothing there.
    static constexpr const char* IsFirstGame = "IsFirestGame";
    // From here to CommentCount the constant's name does not appear in its string, so a stored
    // entry can be matched to its constant only through this table.
    static constexpr const char* Themes = "jklbvai9082hchn02enfcuw";
    static constexpr const char* ActiveTheme = "jklbvai90vsertbvt245y6";
    static constexpr const char* DateOfComment = "kjnvan983n4fpawer7597gq937b";
    static constexpr const char* CommentCount = "jlhbae8w7rfgqpb3pfqbp3ihv98";
    // The daily reward takes three keys: this date, and the index under two names. Code that
    // clears or copies the reward's records has to cover all three.
    static constexpr const char* LastDailyRewardDate = "p9873ye5owjpinmvnsod";
    static constexpr const char* LastDailyRewardIndex = "ionao8w34ngskbvnxdiu54y";
    static constexpr const char* SLastDailyRewardIndex = "xgfbncdi756yu4367u5ndfgb";
    static constexpr const char* MobileAdsKeysConfigs = "xhgmjr5yhws34hbfgb";
    static constexpr const char* Language = "Language";
    static constexpr const char* TournamentDate = "TournamentDate";
    static constexpr const char* TournamentName = "TournamentName";
    // The last entry of the main table and of All. A constant added to the table does not enter
    // All by itself; it has to be listed there too, at the same place, to keep the two in step.
    static constexpr const char* TournamentImei = "TournamentImei";

    // Every key above, in table order; for diagnostics and for tests that touch them all.
    static constexpr std::array<const char*, 32> All = {Coin,
                                                        SCoin,
                                                        Score,
                                                        SScore,
                                                        GameScore,
                                                        GameSScore,
                                                        WeekScore,
                                                        WeekSScore,
                                                        RewardBoxCount,
                                                        SRewardBoxCount,
                                                        GameSaved,
                                                        GameSavedDice,
                                                        GameSavedHeart,
                                                        SGameSavedHeart,
                                                        IsFirstInstall,
                                                        SIsFirstInstall,
                                                        SoundEffects,
                                                        Music,
                                                        HasNewRecord,
                                                        IsFirstGame,
                                                        Themes,
                                                        ActiveTheme,
                                                        DateOfComment,
                                                        CommentCount,
                                                        LastDailyRewardDate,
                                                        LastDailyRewardIndex,
                                                        SLastDailyRewardIndex,
                                                        MobileAdsKeysConfigs,
                                                        Language,
                                                        TournamentDate,
                                                        TournamentName,
                                                        TournamentImei};

    // Added later, outside the original table: what a saved game holds beyond its board
    // and tray piece (a bought or granted hammer, a power waiting in the tray, grants
    // waiting for the next piece), as a value pair.
    static constexpr const char* GameSavedGrants = "GameSavedGrants";
    // Neither this key nor GameSavedGrants is in All, so a loop over All passes them by, and code
    // that must reach every key has to name them as well. Listing them there would mean raising
    // the array's size from 32 to 34: at 32 the extra entries do not compile, and a size larger
    // than the list leaves null pointers at its end.
    static constexpr const char* SGameSavedGrants = "qp4mz8rtvb61ydwk0sxe";
};

}  // namespace SPP
