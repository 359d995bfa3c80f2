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

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessForTests();
        engine::SetPrefs(std::make_unique<engine::MemoryPrefStore>());
        engine::Random::Seed(20260310);
        engine::WallClock::SetFake(*SPP::DateText::Parse("03/10/2026 12:00:00"));
        FreshSpp();
    }
    void TearDown() override { engine::ResetProcessForTests(); }

    static SPP::Spp& spp() { return *SppSlot(); }
    // A new Spp on the same storage, as the next run of the game makes.
    static void FreshSpp() { SppSlot() = std::make_unique<SPP::Spp>(); }
    static engine::PrefStore& prefs() { return engine::Prefs(); }
    static void AdvanceDays(double days) { engine::WallClock::AdvanceFake(days * 86400.0); }
    static int Decoded(const char* key) { return SPP::Scramble::GetIntFromString(prefs().GetString(key)); }
    static std::string NowText() { return SPP::DateText::Format(engine::WallClock::Now()); }

private:
    static std::unique_ptr<SPP::Spp>& SppSlot() {
        static std::unique_ptr<SPP::Spp> slot;
        return slot;
    }
};
