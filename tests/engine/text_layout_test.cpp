/*
 * Feeds tables of short texts to the line breaker and the rich text parser, and a few strings to
 * the UTF-8 functions, and compares the results with values written out by hand. The line breaker
 * receives its character widths as an array, so no font is needed and a width counts characters.
 * Wrap joins the resulting lines with bars so that a whole layout compares as one string. Parsed
 * markup is compared run by run, on text, colour, both kinds of size, sprite and weight.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/line_break.hpp"
#include "engine/text/rich_text.hpp"
#include "engine/text/utf8.hpp"

namespace engine {
namespace {

// Every character is one unit wide, so the expected lines can be read off the table.
std::string Wrap(const std::string& text, float width) {
    std::u32string cps = utf8::Decode(text);
    // BreakLines takes one advance per code point, so this array must be as long as cps.
    std::vector<float> adv(cps.size(), 1.0f);
    std::string out;
    for (const LineSpan& l : BreakLines(cps, adv, width)) {
        // An empty line shows as two bars in a row: "ab", "" and "cd" become "ab||cd".
        if (!out.empty()) out += '|';
        // Spans count code points and exclude their end, so they are cut from the decoded text and
        // not from the UTF-8 bytes.
        out += utf8::Encode(std::u32string_view(cps).substr(l.begin, l.end - l.begin));
    }
    return out;
}

struct WrapCase {
    const char* text;
    float width;
    const char* lines;
};

class LineBreakTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(LineBreakTest, BreaksAsExpected) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.text << " at width " << c.width;
}

// "hello world" is exactly 11 wide and fits, and the space at the break belongs to neither line. A
// word moves down whole when the rest of the line is too short (abc after 中文 at width 4) and is
// split only when longer than a full line. Spaces at the end do not count, so "trailing" fits in
// 8. Width 0 turns wrapping off.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakTest,
    ::testing::Values(WrapCase{"一二三四五六", 4, "一二三四|五六"},
                      // A closing mark never starts a line: the character before it comes along.
                      WrapCase{"一二三，四五", 3, "一二|三，四|五"}, WrapCase{"好的。", 2, "好|的。"},
                      WrapCase{"一二。三四！", 2, "一|二。|三|四！"},
                      // An opening mark stays with what follows it.
                      WrapCase{"一二《三》", 3, "一二|《三》"},
                      WrapCase{"hello world foo", 11, "hello world|foo"},
                      WrapCase{"abcdefgh", 3, "abc|def|gh"}, WrapCase{"中文abc中文", 4, "中文|abc中|文"},
                      WrapCase{"ab\ncd", 10, "ab|cd"}, WrapCase{"ab\n\ncd", 10, "ab||cd"},
                      WrapCase{"no wrap at all", 0, "no wrap at all"}, WrapCase{"", 5, ""},
                      WrapCase{"trailing   ", 8, "trailing"}));

struct RichCase {
    const char* markup;
    std::vector<RichRun> runs;
};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, Parses) {
    const RichCase& c = GetParam();
    auto runs = ParseRichText(c.markup);
    // A wrong count must stop the test here, since the loop indexes both lists with the same i.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << c.markup << " run " << i;
        EXPECT_EQ(runs[i].color, c.runs[i].color) << c.markup << " run " << i;
        EXPECT_FLOAT_EQ(runs[i].sizeScale, c.runs[i].sizeScale) << c.markup << " run " << i;
        // A percentage goes into sizeScale and a plain number into size: <size=50%> gives scale
        // 0.5, while <size=40> gives size 40 and leaves the scale at 1.
        EXPECT_EQ(runs[i].size, c.runs[i].size) << c.markup << " run " << i;
        EXPECT_EQ(runs[i].sprite, c.runs[i].sprite) << c.markup << " run " << i;
        EXPECT_EQ(runs[i].bold, c.runs[i].bold) << c.markup << " run " << i;
    }
}

const Color kRed{255, 0, 0}, kGreen{0, 255, 0};

// These helpers fill RichRun by position: text, colour, scale, size, bold, sprite. Reordering its
// fields would break them and the literal runs in the table.
RichRun Plain(std::string t) { return RichRun{std::move(t)}; }
RichRun Colored(std::string t, Color c) { return RichRun{std::move(t), c}; }
RichRun Scaled(std::string t, float s, std::optional<Color> c = {}) { return RichRun{std::move(t), c, s}; }
RichRun SpriteRun(int i) { return RichRun{{}, {}, 1, {}, false, i}; }

// Styles nest: b inherits green from the outer tag, and c returns to full scale once </size>
// closes. When an opening tag is malformed it stays as text, so its </color> has nothing to close
// and is dropped. Text on both sides of a dropped tag joins into one run, "xy".
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextTest,
    ::testing::Values(RichCase{"普通文字", {Plain("普通文字")}},
                      RichCase{"<color=#FF0000>红</color>字", {Colored("红", kRed), Plain("字")}},
                      RichCase{"<color=#00ff00>a<size=50%>b</size>c</color>",
                               {Colored("a", kGreen), Scaled("b", 0.5f, kGreen), Colored("c", kGreen)}},
                      RichCase{"<size=80%>小</size>大", {Scaled("小", 0.8f), Plain("大")}},
                      RichCase{"<size=40>x</size>", {RichRun{"x", {}, 1, 40.0f}}},
                      RichCase{"金币<sprite=3>x<sprite index=12>",
                               {Plain("金币"), SpriteRun(3), Plain("x"), SpriteRun(12)}},
                      RichCase{"<b>粗</b>细", {RichRun{"粗", {}, 1, {}, true}, Plain("细")}},
                      // Unknown or malformed tags are shown as written.
                      RichCase{"<colour=#FF0000>x", {Plain("<colour=#FF0000>x")}},
                      RichCase{"<color=#GG0000>x</color>", {Plain("<color=#GG0000>x")}},
                      RichCase{"a < b > c", {Plain("a < b > c")}}, RichCase{"a <b", {Plain("a <b")}},
                      RichCase{"<sprite=-1>", {Plain("<sprite=-1>")}},
                      // A stray closing tag is dropped and changes nothing.
                      RichCase{"</color>x</size>y", {Plain("xy")}}, RichCase{"", {}}));

TEST(RichText, PlainModeKeepsTags) {
    auto runs = ParseRichText("<color=#FF0000>x</color>", false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<color=#FF0000>x</color>");
    // Stripping removes sprite tags completely, leaving no placeholder.
    EXPECT_EQ(StripRichText("<color=#FF0000>危险</color><sprite=1>!"), "危险!");
}

TEST(Utf8, RoundTripsAndSurvivesBrokenInput) {
    std::string s = "封印a€😀";
    EXPECT_EQ(utf8::Encode(utf8::Decode(s)), s);
    // Length counts code points: these five take 14 bytes. PopBack likewise removes the whole
    // four-byte emoji.
    EXPECT_EQ(utf8::Length(s), 5u);
    utf8::PopBack(s);
    EXPECT_EQ(s, "封印a€");
    // A cut-off sequence decodes to replacement characters instead of reading past the end.
    std::u32string broken = utf8::Decode(std::string("a\xE5\xB0", 3));
    // 0xE5 announces three bytes but only two are there, so each of them becomes its own
    // replacement character.
    EXPECT_EQ(broken, (std::u32string{U'a', U'\uFFFD', U'\uFFFD'}));
}

}  // namespace
}  // namespace engine
