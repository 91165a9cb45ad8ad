// Script commands that drive the UI the way a player would: pointer presses and drags at a
// widget's centre, keys, typed text, and checks of what is shown.
#include <SDL.h>

#include "engine/input/input.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/runtime/script.hpp"
#include "engine/text/rich_text.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {

namespace {

// Screen point of an object: a widget's centre, or a world object's position through the camera.
std::optional<Vec2> ScreenPointOf(GameObject* o) {
    if (auto* rt = RectOf(o)) return rt->ScreenRect().Center();
    if (Camera2D* cam = Camera2D::main()) {
        Vector3 p = o->position();
        return cam->WorldToScreen({p.x, p.y});
    }
    return std::nullopt;
}

GameObject* FindVisible(ScriptContext& ctx, const std::string& path) {
    GameObject* o = GameObject::Find(path);
    if (!o) {
        ctx.Fail("对象 " + path, "未找到或未激活");
        return nullptr;
    }
    if (!IsEffectivelyVisible(o)) {
        ctx.Fail("可见的 " + path, "透明不可见");
        return nullptr;
    }
    return o;
}

std::string ShownText(GameObject* o) {
    if (auto* f = o->GetComponent<InputField>()) return f->text;
    Text* t = o->GetComponent<Text>();
    if (!t) t = o->GetComponentInChildren<Text>();
    return t ? t->text : std::string();
}

Routine Click(ScriptContext& ctx, const ScriptLine& line) {
    GameObject* o = FindVisible(ctx, line.args[0]);
    if (!o) co_return;
    auto p = ScreenPointOf(o);
    if (!p) {
        ctx.Fail("可点击的 " + line.args[0], "没有界面矩形也没有相机");
        co_return;
    }
    Input::InjectPointerDown(-1, *p);
    co_await NextFrame{};
    Input::InjectPointerUp(-1, *p);
    co_await NextFrame{};
    co_await NextFrame{};
}

Routine DragBetween(Vec2 from, Vec2 to) {
    constexpr int kSteps = 8;
    Input::InjectPointerDown(-1, from);
    co_await NextFrame{};
    for (int i = 1; i <= kSteps; ++i) {
        Input::InjectPointerMove(-1, Vec2::Lerp(from, to, static_cast<float>(i) / kSteps));
        co_await NextFrame{};
    }
    Input::InjectPointerUp(-1, to);
    co_await NextFrame{};
    co_await NextFrame{};
}

Routine Drag(ScriptContext& ctx, const ScriptLine& line) {
    GameObject* a = FindVisible(ctx, line.args[0]);
    if (!a) co_return;
    GameObject* b = GameObject::Find(line.args[1]);
    if (!b) {
        ctx.Fail("对象 " + line.args[1], "未找到或未激活");
        co_return;
    }
    auto pa = ScreenPointOf(a), pb = ScreenPointOf(b);
    if (!pa || !pb) {
        ctx.Fail("可拖动的对象", "没有位置");
        co_return;
    }
    co_await DragBetween(*pa, *pb);
}

// X Y are on a 1080 x 1920 frame laid over the screen, from its top-left corner.
Routine DragTo(ScriptContext& ctx, const ScriptLine& line) {
    GameObject* a = FindVisible(ctx, line.args[0]);
    if (!a) co_return;
    float x = 0, y = 0;
    try {
        x = std::stof(line.args[1]);
        y = std::stof(line.args[2]);
    } catch (...) {
        ctx.Fail("坐标 X Y", line.args[1] + " " + line.args[2]);
        co_return;
    }
    auto pa = ScreenPointOf(a);
    if (!pa) {
        ctx.Fail("可拖动的对象", "没有位置");
        co_return;
    }
    Vec2 screen = Canvas::ScreenSize();
    co_await DragBetween(*pa, {x / 1080.0f * screen.x, y / 1920.0f * screen.y});
}

Routine Press(ScriptContext& ctx, const ScriptLine& line) {
    std::string name = line.args[0];
    if (name == "Esc") name = "Escape";
    SDL_Scancode key = SDL_GetScancodeFromName(name.c_str());
    if (key == SDL_SCANCODE_UNKNOWN) {
        ctx.Fail("按键名", line.args[0]);
        co_return;
    }
    Input::InjectKey(key, true);
    co_await NextFrame{};
    Input::InjectKey(key, false);
    co_await NextFrame{};
}

Routine Type(ScriptContext& ctx, const ScriptLine& line) {
    GameObject* sel = EventSystem::selected();
    if (!sel || !sel->GetComponent<InputField>()) {
        ctx.Fail("有焦点的输入框", "无");
        co_return;
    }
    Input::InjectText(line.rest);
    co_await NextFrame{};
    co_await NextFrame{};
}

Routine ExpectText(ScriptContext& ctx, const ScriptLine& line) {
    GameObject* o = GameObject::Find(line.args[0]);
    if (!o) {
        ctx.Fail("对象 " + line.args[0], "未找到或未激活");
        co_return;
    }
    // Everything after the path is the expected text.
    std::string want = line.rest.substr(std::min(line.rest.size(), line.args[0].size()));
    while (!want.empty() && want.front() == ' ') want.erase(want.begin());
    if (want.size() >= 2 && want.front() == '"' && want.back() == '"') want = want.substr(1, want.size() - 2);
    std::string shown = ShownText(o);
    if (shown != want && StripRichText(shown) != want) ctx.Fail(want, shown);
    co_return;
}

Routine ExpectVisible(ScriptContext& ctx, const ScriptLine& line) {
    FindVisible(ctx, line.args[0]);
    co_return;
}

Routine ExpectHidden(ScriptContext& ctx, const ScriptLine& line) {
    GameObject* o = GameObject::Find(line.args[0], true);
    if (o && IsEffectivelyVisible(o)) ctx.Fail("隐藏的 " + line.args[0], "可见");
    co_return;
}

Routine Screenshot(ScriptContext& ctx, const ScriptLine& line) {
    if (!UiSystem::RequestScreenshot(line.rest)) {
        ctx.Fail("截图 " + line.rest, "没有渲染器");
        co_return;
    }
    // Written by the render hook after the next frame's UI.
    for (int i = 0; i < 3 && UiSystem::LastScreenshot() == UiSystem::ShotState::Pending; ++i)
        co_await NextFrame{};
    if (UiSystem::LastScreenshot() != UiSystem::ShotState::Written) ctx.Fail("截图 " + line.rest, "未能写入");
}

}  // namespace

void UiSystem::RegisterScriptCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    ScriptCommands::Register("click", Click, 1, 1, "click PATH");
    ScriptCommands::Register("drag", Drag, 2, 2, "drag PATH PATH");
    ScriptCommands::Register("drag-to", DragTo, 3, 3, "drag-to PATH X Y");
    ScriptCommands::Register("press", Press, 1, 1, "press KEY");
    ScriptCommands::Register("type", Type, 1, -1, "type TEXT");
    ScriptCommands::Register("expect-text", ExpectText, 1, -1, "expect-text PATH TEXT");
    ScriptCommands::Register("expect-visible", ExpectVisible, 1, 1, "expect-visible PATH");
    ScriptCommands::Register("expect-hidden", ExpectHidden, 1, 1, "expect-hidden PATH");
    ScriptCommands::Register("screenshot", Screenshot, 1, -1, "screenshot FILE");
}

}  // namespace engine
