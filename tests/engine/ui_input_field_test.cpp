// The text field's editing: caret placement and movement, insertion and deletion at the caret
// on multi-byte text, filters and the character limit, the IME composition and the caret blink.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/text/text_render.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
namespace {

// Each test starts with a new scene holding one canvas, one field and its label. Tests either call
// the field's methods directly or inject pointer, key and text input and then step the runtime,
// which hands that input to the field. The listener added in SetUp counts value changes in
// changes.
class InputFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Canvas::SetScreenSize({540, 960});
        SceneManager::RegisterScene("FieldScene", [](Scene&) { ui::CreateCanvas("Canvas", 0); });
        ASSERT_NE(rt.LoadScene("FieldScene"), nullptr);
        canvas = GameObject::Find("FieldScene/Canvas");
        ASSERT_NE(canvas, nullptr);
        GameObject* o = ui::CreateUiObject("Field", canvas, false);
        // The field fills canvas points (0,0) to (1000,120) from the bottom-left corner, which is
        // 500 by 60 pixels at this screen size. The points passed to Click rely on this placement.
        o->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {1000, 120}, {0, 0});
        o->AddComponent<Image>();
        GameObject* label = ui::CreateUiObject("Text", o);
        field = o->AddComponent<InputField>();
        field->textComponent = label->AddComponent<Text>();
        field->textComponent->wrap = false;
        field->onValueChanged.AddListener([this](const std::string&) { ++changes; });
        rt.Step();
    }
    // The composition is fed through Input and not through the fixture, so it could outlive the
    // test that set it. An empty one clears it for the next test.
    void TearDown() override { Compose(""); }

    // Screen point (pixels at 540 x 960) of a canvas point.
    static Vec2 Screen(float x, float y) { return {x * 0.5f, 960 - y * 0.5f}; }

    // Press and release fall in separate frames, so the runtime sees both states. Focus and caret
    // can be checked as soon as this returns.
    void Click(Vec2 p) {
        Input::InjectPointerDown(-1, p);
        rt.Step();
        Input::InjectPointerUp(-1, p);
        rt.Step();
    }
    // Down and up each get their own frame, so one call stands for one full keystroke.
    void Press(SDL_Scancode key) {
        Input::InjectKey(key, true);
        rt.Step();
        Input::InjectKey(key, false);
        rt.Step();
    }
    // The event is zero-filled and at most size - 1 bytes are copied, so the text stays terminated
    // even when a long string is cut. Nothing is stepped here: a test must step before it reads
    // what the field displays.
    static void Compose(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::strncpy(e.edit.text, text, sizeof(e.edit.text) - 1);
        Input::HandleEvent(e);
    }

    TestRuntime rt;
    GameObject* canvas = nullptr;
    InputField* field = nullptr;
    int changes = 0;
};

// One editing step: "<" ">" "home" "end" "bs" "del", "@N" caret to N, anything else is typed.
void Apply(InputField* f, const std::string& op) {
    // The fixed words are compared first, so they can't be typed as text through this helper. "@2"
    // calls SetCaretPosition(2), while a lone "@" fails the size check and is typed. Text after
    // "@" that doesn't start with a number makes std::stoul throw.
    if (op == "<")
        f->MoveCaret(-1);
    else if (op == ">")
        f->MoveCaret(1);
    else if (op == "home")
        f->MoveCaretToStart();
    else if (op == "end")
        f->MoveCaretToEnd();
    else if (op == "bs")
        f->Backspace();
    else if (op == "del")
        f->DeleteForward();
    else if (op.size() > 1 && op[0] == '@')
        f->SetCaretPosition(std::stoul(op.substr(1)));
    else
        f->Type(op);
}

// One field serves the whole table, so each case must set its type, limit and text again.
TEST_F(InputFieldTest, EditsAtTheCaret) {
    using CT = InputField::ContentType;
    // The operations run in order from start, with the caret first at the end of the text. The
    // expected caret counts characters, not bytes.
    struct Case {
        const char* name;
        const char* start;
        CT type;
        int limit;
        std::vector<std::string> ops;
        const char* text;
        std::size_t caret;
    };
    // In the mixed-width case the caret starts at 4, two steps left bring it to 2, and backspace
    // removes the three-byte 海, leaving the caret at 1. With limit 3 and two characters present
    // there is room for one more, so only 博 of 博物馆 goes in. For ".9" typed after "1.5" the dot is
    // dropped and the 9 kept.
    const Case cases[] = {
        {"types at the end by default", "海豹", CT::Standard, 0, {"馆"}, "海豹馆", 3},
        {"inserts in the middle", "海馆", CT::Standard, 0, {"<", "豹"}, "海豹馆", 2},
        {"inserts at the start", "豹馆", CT::Standard, 0, {"home", "海"}, "海豹馆", 1},
        {"backspace removes one whole character", "海豹馆", CT::Standard, 0, {"@2", "bs"}, "海馆", 1},
        {"backspace at the start does nothing", "海豹", CT::Standard, 0, {"home", "bs"}, "海豹", 0},
        {"delete removes the character after", "海豹馆", CT::Standard, 0, {"@1", "del"}, "海馆", 1},
        {"delete at the end does nothing", "海豹", CT::Standard, 0, {"del"}, "海豹", 2},
        {"caret stops at both ends", "ab", CT::Standard, 0, {"<", "<", "<", "x", "end", ">", "y"}, "xaby", 4},
        {"mixed widths step by character", "a海😀b", CT::Standard, 0, {"<", "<", "bs"}, "a😀b", 1},
        {"emoji deleted forward whole", "a😀b", CT::Standard, 0, {"@1", "del"}, "ab", 1},
        {"multi-character commit lands at the caret", "开始", CT::Standard, 0, {"@1", "海豹"}, "开海豹始", 3},
        {"limit counts characters, not bytes", "海豹", CT::Standard, 3, {"home", "博物馆"}, "博海豹", 1},
        {"limit full refuses typing", "海豹馆", CT::Standard, 3, {"@1", "x"}, "海豹馆", 1},
        {"limit frees room after delete", "海豹馆", CT::Standard, 3, {"bs", "x", "y"}, "海豹x", 3},
        {"numeric refuses non-digits mid-text", "12", CT::IntegerNumber, 0, {"<", "a海3"}, "132", 2},
        {"numeric minus only in front", "12", CT::IntegerNumber, 0, {"<", "-", "home", "-"}, "-12", 1},
        {"numeric refuses digits before the minus", "-5", CT::IntegerNumber, 0, {"home", "7"}, "-5", 0},
        {"decimal keeps a single dot", "1.5", CT::DecimalNumber, 0, {"home", ".", "end", ".9"}, "1.59", 4},
        {"newlines and tabs are dropped", "", CT::Standard, 0, {"a\nb\tc"}, "abc", 3},
        {"caret past the end clamps", "海豹", CT::Standard, 0, {"@9", "馆"}, "海豹馆", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->contentType = c.type;
        // The limit is lifted while the start text goes in, so the limit left by the previous case
        // can't affect it. The case's own limit applies from the first operation on.
        field->characterLimit = 0;
        field->SetTextWithoutNotify(c.start);
        field->characterLimit = c.limit;
        // Stops the test if the content type altered the start text, since the operations would
        // then begin from the wrong state.
        ASSERT_EQ(field->text, c.start);
        for (const std::string& op : c.ops) Apply(field, op);
        EXPECT_EQ(field->text, c.text);
        EXPECT_EQ(field->caretPosition(), c.caret);
    }
}

TEST_F(InputFieldTest, ChangesAreReportedOnlyWhenTheTextChanges) {
    field->SetTextWithoutNotify("海豹");
    changes = 0;
    field->MoveCaretToStart();
    field->Backspace();  // nothing before the caret
    field->MoveCaretToEnd();
    field->DeleteForward();  // nothing after
    // A lone newline is filtered out completely, so this counts as no change even though Type was
    // called.
    field->Type("\n");
    EXPECT_EQ(changes, 0);
    field->Backspace();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(field->text, "海");
}

TEST_F(InputFieldTest, TextChangedFromOutsideKeepsTheCaretInside) {
    field->SetTextWithoutNotify("海豹博物馆");
    field->SetCaretPosition(4);
    field->text = "海豹";  // shorter, set directly by a caller
    // The caret was at 4 and the new text has two characters, so it is pulled back to 2.
    EXPECT_EQ(field->caretPosition(), 2u);
    field->Type("馆");
    EXPECT_EQ(field->text, "海豹馆");
    // A caret left inside a character's bytes snaps back to its start, never splitting it.
    field->text = "海豹馆";
    // Caret 1 in 海豹馆 is byte 3. In the next text "a" takes byte 0 and 海 bytes 1 to 3, so the caret
    // snaps back to byte 1 and "b" lands between them.
    field->SetCaretPosition(1);
    field->text = "a海";  // caret byte 3 is now inside 海
    field->Type("b");
    EXPECT_EQ(field->text, "ab海");
}

TEST_F(InputFieldTest, KeysEditAtTheCaretAndEnterEnds) {
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    Click(Screen(990, 60));  // past the end of the text
    ASSERT_TRUE(field->isFocused());
    Input::InjectText("海豹馆");
    rt.Step();
    // Left moves the caret from 3 to 2, so Backspace takes 豹, the character before it.
    Press(SDL_SCANCODE_LEFT);
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(field->text, "海馆");
    Press(SDL_SCANCODE_HOME);
    Press(SDL_SCANCODE_DELETE);
    EXPECT_EQ(field->text, "馆");
    // Home and Delete left the caret at 0, so this text goes in front of 馆.
    Input::InjectText("博物");
    rt.Step();
    Press(SDL_SCANCODE_END);
    // The caret is already at the end, so Right must leave it there and "!" is still appended.
    Press(SDL_SCANCODE_RIGHT);
    Input::InjectText("!");
    rt.Step();
    EXPECT_EQ(field->text, "博物馆!");
    Press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "博物馆!");
}

TEST_F(InputFieldTest, CompositionShowsAtTheCaretAndOwnsTheKeys) {
    field->SetTextWithoutNotify("海馆");
    Click(Screen(990, 60));
    ASSERT_TRUE(field->isFocused());
    Press(SDL_SCANCODE_LEFT);
    Compose("bao");
    rt.Step();
    EXPECT_EQ(field->text, "海馆");  // not committed
    std::string shown = field->displayedText();
    // rfind with position 0 matches only at the start, so this is a prefix test. 馆 is looked up
    // separately, which leaves open what stands between it and the composition.
    EXPECT_EQ(shown.rfind("海bao", 0), 0u) << shown;
    EXPECT_NE(shown.find("馆"), std::string::npos);
    EXPECT_EQ(field->textComponent->text, shown);
    // Backspace and Enter edit the composition inside the IME, not the field.
    Press(SDL_SCANCODE_BACKSPACE);
    Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(field->text, "海馆");
    EXPECT_TRUE(field->isFocused());
    // The commit replaces the composition and lands at the caret.
    Input::InjectText("豹");
    rt.Step();
    EXPECT_EQ(field->text, "海豹馆");
    EXPECT_EQ(field->caretPosition(), 2u);
    EXPECT_EQ(field->displayedText().find("bao"), std::string::npos);
}

TEST_F(InputFieldTest, ClickPlacesTheCaretAtTheNearestCharacter) {
    const std::string text = "海豹博物馆";
    field->SetTextWithoutNotify(text);
    Text* label = field->textComponent.get();
    RectF box = label->rectTransform()->ScreenRect();
    // Pixels per canvas unit, needed because the label is measured in pixels below.
    float scale = box.w / label->rectTransform()->rect().w;
    TextStyle st;
    st.face = label->font;
    st.fontSize = label->fontSize;
    st.wrap = false;
    // The measuring style must match the label's, or the computed edges would drift from the drawn
    // characters.
    st.rich = false;
    // Edge of each character boundary in screen pixels (left-aligned label).
    std::vector<float> edges{box.x};
    // Every character in the text takes three bytes, so each step ends on a character boundary.
    // edges[i] is the x after i characters, six entries for five characters.
    for (std::size_t bytes = 3; bytes <= text.size(); bytes += 3)
        edges.push_back(box.x + MeasureText(text.substr(0, bytes), st, scale, 0).x);
    // If the font measured nothing, all edges would coincide and the cases below would prove
    // nothing.
    ASSERT_GT(edges[1], edges[0]);
    float y = box.y + box.h / 2;
    struct Case {
        const char* name;
        float x;
        std::size_t caret;
    };
    // Two pixels to either side of an edge still pick that edge, so a click near the right side of
    // the third character gives caret 3, not 2.
    const Case cases[] = {
        {"left half of the first character", box.x + 1, 0},
        {"just right of the second edge", edges[2] + 2, 2},
        {"just left of the fourth edge", edges[3] - 2, 3},
        {"past the end", box.x + box.w - 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click({c.x, y});
        ASSERT_TRUE(field->isFocused());
        EXPECT_EQ(field->caretPosition(), c.caret);
    }
    // Typing after a tap goes where the tap put the caret.
    Click({edges[2] + 2, y});
    Input::InjectText("的");
    rt.Step();
    EXPECT_EQ(field->text, "海豹的博物馆");
}

TEST_F(InputFieldTest, CaretBlinksWhileFocusedAndRestartsOnEdit) {
    field->SetTextWithoutNotify("海豹");
    EXPECT_FALSE(field->caretVisible());
    EXPECT_EQ(field->textComponent->text, "海豹");
    Click(Screen(990, 60));
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(field->caretVisible());
    // The caret is drawn as a "|" inside the label's text, so the label differs from the field's
    // own text while the caret shows.
    EXPECT_EQ(field->textComponent->text, "海豹|");
    // A visible caret counts as shown again only after a hidden one was seen, so the loop proves a
    // full blink and not just the first phase.
    bool sawHidden = false, sawShownAgain = false;
    for (int i = 0; i < 70; ++i) {
        rt.Step();
        if (!field->caretVisible()) {
            sawHidden = true;
            EXPECT_EQ(field->textComponent->text, "海豹");
        } else if (sawHidden) {
            sawShownAgain = true;
        }
    }
    EXPECT_TRUE(sawHidden);
    EXPECT_TRUE(sawShownAgain);
    // Waits for the hidden phase, so the next check can pass only if moving the caret brings it
    // back. No frame runs in between.
    ASSERT_TRUE(rt.RunUntil([&] { return !field->caretVisible(); }));
    field->MoveCaretToStart();  // moving shows the caret at once
    EXPECT_TRUE(field->caretVisible());
    EXPECT_EQ(field->textComponent->text, "|海豹");
    // This is pixel (450, 60), far above the field, so the click takes the focus away.
    Click(Screen(900, 1800));
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(field->caretVisible());
    EXPECT_EQ(field->textComponent->text, "海豹");
}

}  // namespace
}  // namespace engine
