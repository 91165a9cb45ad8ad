// The UI's script commands driving a small screen: clicks reach buttons, typing reaches the
// focused field, checks of text and visibility pass and fail as they should, screenshots work headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/host/test_runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/script.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
namespace {

// SetUp builds a screen with a button, a status text, an input field and an inactive object. Run
// then plays a script against it and returns the failure as text, so tests compare one string.
class UiScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The commands must be known before Run loads a script that uses them.
        UiSystem::RegisterScriptCommands();
        SceneManager::RegisterScene("Menu", [](Scene&) {
            Canvas* c = ui::CreateCanvas("Canvas", 0);
            GameObject* root = c->gameObject();
            GameObject* b = ui::CreateUiObject("StartBtn", root, false);
            b->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 200}, {400, 120});
            b->AddComponent<Image>();
            auto* button = b->AddComponent<Button>();
            GameObject* label = ui::CreateUiObject("Status", root, false);
            label->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -200}, {800, 100});
            auto* text = label->AddComponent<Text>();
            // The scripts look for 未开始 without the colour tag, so expect-text has to match text
            // that carries markup.
            text->text = "<color=#FF0000>未开始</color>";
            // The click replaces the status text, which is how a script can tell that the press
            // reached the button.
            button->onClick.AddListener([text] { text->text = "已开始"; });
            GameObject* f = ui::CreateUiObject("Name", root, false);
            f->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {600, 100});
            f->AddComponent<Image>();
            auto* field = f->AddComponent<InputField>();
            field->textComponent = ui::CreateUiObject("Text", f)->AddComponent<Text>();
            GameObject* hidden = ui::CreateUiObject("Secret", root);
            hidden->SetActive(false);
        });
        ASSERT_NE(rt.LoadScene("Menu"), nullptr);
    }

    // Runs a script to its end; returns the failure text (empty on success).
    std::string Run(const std::string& text) {
        ScriptRunner runner;
        std::string err;
        // A script that can't be loaded returns its error with a "load: " prefix, which sets it
        // apart from a failure while running.
        if (!runner.LoadText(text, "test.script", &err)) return "load: " + err;
        runner.Start();
        rt.RunUntil([&] { return runner.finished(); }, 600);
        return runner.failed() ? runner.failure() : std::string();
    }

    // The options must be filled before the runtime is built, so a lambda called on the spot
    // prepares them inside the member initialiser.
    TestRuntime rt{[] {
        TestRuntime::Options o;
        o.renderer = true;
        return o;
    }()};
};

TEST_F(UiScriptTest, ClicksTypingAndChecksPass) {
    // A path that doesn't exist passes expect-hidden just like an inactive object. The click on
    // Name has to come before type, which goes to the focused field. The typed text keeps its
    // space, and expect-text reads it back through the field's own path.
    EXPECT_EQ(Run("expect-text Menu/Canvas/Status 未开始\n"
                  "expect-visible Menu/Canvas/StartBtn\n"
                  "expect-hidden Menu/Canvas/Secret\n"
                  "expect-hidden Menu/Canvas/NoSuchThing\n"
                  "click Menu/Canvas/StartBtn\n"
                  "expect-text Menu/Canvas/Status 已开始\n"
                  "click Menu/Canvas/Name\n"
                  "type 馆长 一号\n"
                  "expect-text Menu/Canvas/Name 馆长 一号\n"),
              "");
}

TEST_F(UiScriptTest, FailedChecksStopTheScript) {
    struct Case {
        const char* script;
        const char* mentions;
    };
    // Each script is a single line that must fail, and its message must name the cause: the text
    // found, the object or the key. The type line fails because no field was clicked before it.
    for (const Case& c : {Case{"expect-text Menu/Canvas/Status 已开始\n", "未开始"},
                          Case{"expect-visible Menu/Canvas/Secret\n", "Secret"},
                          Case{"expect-hidden Menu/Canvas/StartBtn\n", "StartBtn"},
                          Case{"click Menu/Canvas/Missing\n", "Missing"}, Case{"type 没有焦点\n", "输入框"},
                          Case{"press NotAKey\n", "NotAKey"}}) {
        std::string failure = Run(c.script);
        // A script that wrongly succeeds returns an empty string, which contains none of these
        // words and so fails here too.
        EXPECT_NE(failure.find(c.mentions), std::string::npos) << c.script << " -> " << failure;
    }
}

TEST_F(UiScriptTest, ScreenshotWritesAPngHeadless) {
    std::filesystem::path shot = rt.dataDir() / "menu.png";
    EXPECT_EQ(Run("screenshot " + shot.string() + "\n"), "");
    EXPECT_TRUE(std::filesystem::exists(shot));
    // The size check catches a file that was created but holds little or no picture data.
    EXPECT_GT(std::filesystem::file_size(shot), 100u);
}

}  // namespace
}  // namespace engine
