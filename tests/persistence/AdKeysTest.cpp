/*
 * Checks how the five ad ids of a MyAdKeys record travel between memory and the single text under
 * Keys::MobileAdsKeysConfigs. SetAdKeys tidies a record or swaps it for the defaults, then writes
 * it; GetAdKeys turns the stored text back into spp().AdKeys. StoredFormOf builds the expected
 * text on the test's side, so the tests can compare the record in memory and the exact string in
 * storage.
 */
#include <string>

#include "StoreFixture.h"
#include "game/persistence/Keys.h"
#include "quorvel/protocol/AdIds.h"

using SPP::Keys;
using SPP::MyAdKeys;
using SPP::Spp;

namespace {

const MyAdKeys kFetched{"ca-app-pub-1111222233334444~5555666677", "ca-app-pub-1111222233334444/0123456789",
                        "ca-app-pub-1111222233334444/9876543210", "ca-app-pub-1111222233334444/1357924680",
                        "ca-app-pub-1111222233334444/2468013579"};

// The order idI, viV, bnrB, intrI, nvn is part of the format: the text carries no field names, so
// ids joined in another order would still split into five and land in the wrong fields.
std::string StoredFormOf(const MyAdKeys& k) {
    namespace p = quorvel::protocol;
    return p::PermuteDigits(k.idI) + "|" + p::PermuteDigits(k.viV) + "|" + p::PermuteDigits(k.bnrB) + "|" +
           p::PermuteDigits(k.intrI) + "|" + p::PermuteDigits(k.nvn);
}

class AdKeys : public StoreFixture {};

TEST_F(AdKeys, DefaultsHaveTheNetworksFormAndAreStoredOnFirstLoad) {
    const MyAdKeys d = MyAdKeys::Defaults();
    EXPECT_EQ(d.idI.rfind("ca-app-pub-", 0), 0u);
    EXPECT_NE(d.idI.find('~'), std::string::npos);
    for (const std::string* unit : {&d.viV, &d.bnrB, &d.intrI, &d.nvn}) {
        EXPECT_EQ(unit->rfind("ca-app-pub-", 0), 0u);
        EXPECT_NE(unit->find('/'), std::string::npos);
    }
    // No record is held until the first GetAdKeys, which both fills AdKeys and writes the defaults
    // out.
    EXPECT_FALSE(spp().AdKeys);
    spp().GetAdKeys();
    EXPECT_EQ(spp().AdKeys, d);
    EXPECT_EQ(prefs().GetString(Keys::MobileAdsKeysConfigs), StoredFormOf(d));
}

TEST_F(AdKeys, StoredIdsComeBackTrimmedAndUnpermuted) {
    MyAdKeys padded = kFetched;
    padded.idI = "  " + padded.idI + "\t";
    padded.nvn += " \n";
    spp().SetAdKeys(padded);
    EXPECT_EQ(spp().AdKeys, kFetched);
    EXPECT_EQ(prefs().GetString(Keys::MobileAdsKeysConfigs), StoredFormOf(kFetched));
    // These are the plain last digits of idI. Comparing with StoredFormOf alone would still pass
    // if PermuteDigits returned its input unchanged.
    EXPECT_EQ(prefs().GetString(Keys::MobileAdsKeysConfigs).find("5555666677"), std::string::npos)
        << "digits are stored permuted";

    FreshSpp();  // a later run reads them from storage
    spp().GetAdKeys();
    EXPECT_EQ(spp().AdKeys, kFetched);
}

TEST_F(AdKeys, ServerFormDecodesWithTheSharedPermutation) {
    const std::string sent = quorvel::protocol::PermuteDigits(kFetched.viV);
    EXPECT_NE(sent, kFetched.viV);
    EXPECT_EQ(Spp::ConvertCodeIntToNormalIntAd(sent), kFetched.viV);
    // Only digits are permuted, so a text without them passes through as it is.
    EXPECT_EQ(Spp::ConvertCodeIntToNormalIntAd("abc-~/"), "abc-~/");
}

TEST_F(AdKeys, AnUnusableRecordIsStoredAsTheDefaults) {
    struct Case {
        const char* what;
        std::optional<MyAdKeys> record;
    };
    MyAdKeys shortId = kFetched;
    shortId.bnrB = " x ";
    MyAdKeys emptyId = kFetched;
    emptyId.nvn = "";
    // Joined with the other ids, the '|' inside this one would make six parts instead of five.
    MyAdKeys splitting = kFetched;
    splitting.viV = "ca-app-pub-1|2";
    const Case cases[] = {{"absent", std::nullopt},
                          {"one-character id", shortId},
                          {"empty id", emptyId},
                          {"id holding the separator", splitting}};
    for (const auto& c : cases) {
        // A good record goes in first, so the defaults seen below come from the refused record and
        // not from the case before it.
        spp().SetAdKeys(kFetched);
        spp().SetAdKeys(c.record);
        EXPECT_EQ(spp().AdKeys, MyAdKeys::Defaults()) << c.what;
        EXPECT_EQ(prefs().GetString(Keys::MobileAdsKeysConfigs), StoredFormOf(MyAdKeys::Defaults())) << c.what;
    }
}

TEST_F(AdKeys, AStoredFormWithoutExactlyFiveIdsFallsBackToTheDefaults) {
    // These hold four ids, six ids, and twice no separator at all.
    for (const std::string& stored :
         {std::string("a1|b2|c3|d4"), std::string("a|b|c|d|e|f"), std::string(""), std::string("no separators")}) {
        prefs().SetString(Keys::MobileAdsKeysConfigs, stored);
        spp().GetAdKeys();
        EXPECT_EQ(spp().AdKeys, MyAdKeys::Defaults()) << stored;
        EXPECT_EQ(prefs().GetString(Keys::MobileAdsKeysConfigs), StoredFormOf(MyAdKeys::Defaults())) << stored;
    }
    prefs().SetString(Keys::MobileAdsKeysConfigs, "  " + StoredFormOf(kFetched) + " ");
    spp().GetAdKeys();
    EXPECT_EQ(spp().AdKeys, kFetched) << "four separators restore all five ids";
}

}  // namespace
