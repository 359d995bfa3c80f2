#pragma once
// The shared reset (tests/fixture) before and after every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/TranslateManager.h"
#include "game/localisation/Word.h"
#include "game/persistence/Spp.h"
#include "support/Recorded.h"
#include "tests/fixture/GameFixture.h"

class LanguageFixture : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }

    static void Fresh() {
        fixture::ResetServices();
        support::Recorded().TakeLines();
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step(1.0 / 60.0);
    }

    static Localisation::LanguageManager& manager() { return fixture::TheServices().languages; }

    // A label as a scene would build it: a Text whose text is the key, and its Word.
    static engine::Text& Label(const std::string& text, float size, float lineSpacing = 1.25F, bool active = true) {
        engine::GameObject& object = engine::CreateObject("txv" + text);
        object.SetActive(active);
        auto& label = object.AddComponent<engine::Text>(text, size);
        label.lineSpacing = lineSpacing;
        object.AddComponent<Localisation::Word>().Use(fixture::TheServices().languages);
        return label;
    }
};
