// Labels that shrink their text into their box: the fitting rule against a measure of
// fixed-width letters, and a label drawn with it.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextFit.h"

namespace enginetest {
namespace {
using namespace engine;

// Every character is half the pixel size wide (bold: 0.6), a line rounded up to whole
// pixels; lines are 1.25 sizes apart.
class FixedMeasure : public TextMeasure {
public:
    int LineWidth(const std::string&, int px, FontStyle style, const std::string& line) override {
        ++calls;
        const int n = static_cast<int>(line.size());
        return style == FontStyle::Bold ? (px * n * 6 + 9) / 10 : (px * n + 1) / 2;
    }
    int LineSkip(const std::string&, int px, FontStyle) override { return px * 5 / 4; }
    int calls = 0;
};

FitRequest Request(std::string text, int start, int floor, int width, int height) {
    FitRequest r;
    r.text = std::move(text);
    r.font = "Fonts/en";
    r.startPx = start;
    r.floorPx = floor;
    r.boxWidth = width;
    r.boxHeight = height;
    return r;
}

TEST(TextFit, ShrinksOnlyAsFarAsTheBoxNeedsAndNeverBelowTheFloor) {
    FixedMeasure m;
    struct Case {
        const char* what;
        FitRequest request;
        int px;
    };
    const Case cases[] = {
        {"fits at once", Request("abcd", 40, 20, 200, 50), 40},
        // 10 letters must fit 200 px: 20 px each, so size 40
        {"one long word shrinks to the width", Request("abcdefghij", 50, 20, 200, 60), 40},
        // two words wrap at 48 ("abcd efgh" is 216 wide): two lines need 48 + 60 > 60,
        // one line fits at 44 (9 x 44 / 2 = 198)
        {"a wrap past the box's height shrinks back onto one line", Request("abcd efgh", 48, 20, 200, 60), 44},
        // the hand break makes two lines, within 120 from 53 down (53 + 66 = 119)
        {"a hand break's lines count against the height", Request("ab\ncd", 60, 20, 200, 120), 53},
        {"no box width: nothing to fit", Request("abcdefghijklmnopqrstuvwxyz", 40, 20, 0, 0), 40},
        {"stops at the floor", Request("abcdefghijklmnopqrstuvwxyz", 40, 30, 200, 60), 30},
        {"a start below the floor stays", Request("abcdefghijklmnopqrstuvwxyz", 24, 30, 200, 60), 24},
        {"empty text", Request("", 40, 20, 10, 10), 40},
    };
    for (const Case& c : cases) EXPECT_EQ(FitTextPx(m, c.request), c.px) << c.what;

    FitRequest bold = Request("abcdefghij", 50, 20, 200, 60);
    bold.style = FontStyle::Bold;  // 0.6 a letter: 33 (198 wide; 34 gives 204)
    EXPECT_EQ(FitTextPx(m, bold), 33);
    FitRequest spaced = Request("ab\ncd", 60, 20, 200, 120);
    spaced.lineSpacing = 2;  // px + 2.5 px <= 120: 34
    EXPECT_EQ(FitTextPx(m, spaced), 34);
}

TEST(TextFit, WrapsAsTheRendererDoesInBothDirections) {
    FixedMeasure m;
    // 10 px a letter, 60 px a line: "aa bb" (50) fits, "aa bb cc" (80) does not.
    EXPECT_EQ(WrapText(m, "Fonts/en", 20, FontStyle::Normal, "aa bb cc\ndd", 60, false),
              (std::vector<std::string>{"aa bb", "cc", "dd"}));
    // Visual order: the sentence starts at the right, so the first line takes the right end.
    EXPECT_EQ(WrapText(m, "Fonts/ar", 20, FontStyle::Normal, "cc bb aa", 60, true),
              (std::vector<std::string>{"bb aa", "cc"}));
    EXPECT_EQ(WrapText(m, "Fonts/en", 20, FontStyle::Normal, "aa bb cc", 0, false),
              (std::vector<std::string>{"aa bb cc"}));
}

class FittedLabel : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previous_ = GetTextMeasure();
        SetTextMeasure(&measure_);
    }
    void TearDown() override {
        SetTextMeasure(previous_);
        EngineTest::TearDown();
    }
    static float DrawnSize() {
        const DrawList list = world().BuildDrawList();
        return list.commands.empty() ? 0 : list.commands.back().text.size;
    }
    FixedMeasure measure_;
    TextMeasure* previous_ = nullptr;
};

TEST_F(FittedLabel, DrawsAtTheFittedSizeAndKeepsItsOwnSize) {
    GameObject& o = CreateObject("label");
    auto& label = o.AddComponent<Text>("abcdefghij", 50);
    label.size = Px(200, 60);
    EXPECT_FLOAT_EQ(DrawnSize(), 40);
    EXPECT_FLOAT_EQ(label.fontSize, 50) << "the language's size stays the starting size";

    // The floor is in shown pixels. Drawn at half size, 50 is 25 on the screen, below
    // the floor (31): it shrinks no further, and nothing needs measuring.
    o.localScale = {0.5f, 0.5f};
    const int before = measure_.calls;
    EXPECT_FLOAT_EQ(DrawnSize(), 25);
    EXPECT_EQ(measure_.calls, before);
    o.localScale = {1, 1};

    label.text = "abcd";  // a new text is fitted anew
    EXPECT_FLOAT_EQ(DrawnSize(), 50);
    label.text = "abcdefghijklmnopqrstuvwxyz";  // floor: 1.6 % of 1920
    EXPECT_FLOAT_EQ(DrawnSize(), 31);
    o.localScale = {2, 2};  // drawn twice as large, its own size may go down to 16
    EXPECT_FLOAT_EQ(DrawnSize(), 32);
    o.localScale = {1, 1};

    label.shrinkToFit = false;
    EXPECT_FLOAT_EQ(DrawnSize(), 50);
}

TEST_F(FittedLabel, FitsInTheWindowsRealPixels) {
    // At 540 by 960 a reference pixel is half a real one: 50 starts at 25 px, which fits
    // 100 real pixels at 20 (10 letters), drawn as 40 reference pixels; the floor is 16 px.
    Canvas::SetWindowSize(540, 960);
    auto& label = CreateObject("label").AddComponent<Text>("abcdefghij", 50);
    label.size = Px(200, 60);
    EXPECT_FLOAT_EQ(DrawnSize(), 40);
    label.text = "abcdefghijklmnopqrstuvwxyz";
    EXPECT_FLOAT_EQ(DrawnSize(), 32);
}

}  // namespace
}  // namespace enginetest
