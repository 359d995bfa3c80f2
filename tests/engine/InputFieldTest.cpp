/*
 * Checks how a text field filters, stores and reports what is typed into it. Each test builds a
 * field with a label on one object, focuses it where needed and drives it directly through its
 * methods, without stepping any frames. The limit and the backspace count characters, not bytes,
 * and malformed UTF-8 is dropped while its valid neighbours stay. Focus is shared by all fields,
 * so the world is reset before each test.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// Holds references to things the world owns, so a Field must not be used after World::Reset(). obj
// is declared first because the other two are added to it.
struct Field {
    GameObject& obj = CreateObject("name");
    Text& label = obj.AddComponent<Text>();
    InputField& field = obj.AddComponent<InputField>();
};

class InputFieldTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
};

TEST_F(InputFieldTest, TypingRespectsTheLimitInCharactersAndDropsControlBytes) {
    Field f;
    f.field.characterLimit = 5;
    f.field.Focus();
    // The literal is split because a hex escape takes every hex digit that follows: "\x01b" would
    // be one character.
    f.field.Append(
        "a\x01"
        "b\n\xC3\xA9\xFF");  // a, control, b, newline, é, broken byte
    EXPECT_EQ(f.field.text(), "ab\xC3\xA9");
    // Three of the five characters are used, so c and d fit and e and f are dropped.
    f.field.Append("cdef");
    EXPECT_EQ(f.field.text(),
              "ab\xC3\xA9"
              "cd");  // five characters, seven bytes
    for (int i = 0; i < 3; ++i) f.field.Backspace();
    EXPECT_EQ(f.field.text(), "ab");  // the two-byte é went as one character
}

// Found by fuzzing: these passed the lead-and-continuation check and reached the name.
TEST_F(InputFieldTest, OverlongFormsSurrogatesAndValuesPastTheLastCodePointAreDropped) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"a\xC0\x80"
         "b",
         "ab"},  // overlong NUL
        {"a\xE0\x80\xAF"
         "b",
         "ab"},  // overlong "/"
        {"a\xF0\x80\x80\xAF"
         "b",
         "ab"},  // four-byte overlong "/"
        {"a\xED\xA0\x80"
         "b",
         "ab"},  // UTF-16 surrogate D800
        {"a\xF4\x90\x80\x80"
         "b",
         "ab"},                                                    // U+110000
        {"\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},  // U+D7FF and U+E000 stay
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},                  // U+10FFFF stays
    };
    // Typing and setting must filter alike, so each case goes through both Append and SetText.
    for (const Case& c : cases) {
        Field f;
        f.field.Focus();
        f.field.Append(c.typed);
        EXPECT_EQ(f.field.text(), c.kept) << "typed";
        f.field.SetText(c.typed);
        EXPECT_EQ(f.field.text(), c.kept) << "set";
        World::Reset();
    }
}

TEST_F(InputFieldTest, FocusFollowsTheLastFieldAndEndsWithItsObject) {
    Field a, b;
    a.field.Focus();
    EXPECT_EQ(InputField::Focused(), &a.field);
    b.field.Focus();
    EXPECT_EQ(InputField::Focused(), &b.field);
    // Deactivating or destroying the focused object clears the focus at once, before any frame is
    // stepped.
    b.obj.SetActive(false);
    EXPECT_EQ(InputField::Focused(), nullptr);
    a.field.Focus();
    Destroy(a.obj);
    EXPECT_EQ(InputField::Focused(), nullptr);
}

TEST_F(InputFieldTest, PlaceholderShowsWhileEmptyAndSubmitReportsTheText) {
    Field f;
    f.field.placeholder = "your name";
    f.field.SetText("");
    EXPECT_EQ(f.label.text, "your name");
    std::string submitted;
    f.field.onSubmit = [&](const std::string& t) { submitted = t; };
    f.field.Focus();
    f.field.Append("Zed");
    f.field.Submit();
    EXPECT_EQ(submitted, "Zed");
}

}  // namespace
