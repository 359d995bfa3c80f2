#pragma once
// Every persistence test starts from empty storage, a fresh Spp, a fixed "now" and a fixed
// random seed, so runs are repeatable.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/TestReset.h"
#include "game/persistence/DateText.h"
#include "game/persistence/Scramble.h"
#include "game/persistence/Spp.h"
#include "tests/fixture/TestStore.h"

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessForTests();
        UseStore(std::make_unique<engine::MemoryPrefStore>());
        engine::Random::Seed(20260310);
        engine::WallClock::SetFake(*SPP::DateText::Parse("03/10/2026 12:00:00"));
        FreshSpp();
    }
    void TearDown() override { engine::ResetProcessForTests(); }

    static SPP::Spp& spp() { return *SppSlot(); }
    // A new Spp on the same storage, as the next run of the game makes.
    static void FreshSpp() { SppSlot() = std::make_unique<SPP::Spp>(prefs()); }
    // `store` becomes the test's store, with a fresh Spp on it (as the next run of the game
    // makes); the one before is closed.
    static void UseStore(std::unique_ptr<engine::PrefStore> store) {
        SppSlot().reset();
        fixture::StoreSlot() = std::move(store);
        FreshSpp();
    }
    static engine::PrefStore& prefs() { return fixture::Prefs(); }
    static void AdvanceDays(double days) { engine::WallClock::AdvanceFake(days * 86400.0); }
    static int Decoded(const char* key) { return SPP::Scramble::GetIntFromString(prefs().GetString(key)); }
    static std::string NowText() { return SPP::DateText::Format(engine::WallClock::Now()); }

private:
    static std::unique_ptr<SPP::Spp>& SppSlot() {
        static std::unique_ptr<SPP::Spp> slot;
        return slot;
    }
};
