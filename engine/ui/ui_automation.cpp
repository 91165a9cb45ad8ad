// Script commands that drive the UI the way a player would: pointer presses and drags at a
// widget's centre, keys, typed text, and checks of what is shown.
#include <SDL.h>

#include <cmath>

#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/script.hpp"
#include "engine/runtime/time.hpp"
#include "engine/text/rich_text.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {

namespace {

// Screen point of an object: a widget's centre, or a world object's point through the camera:
// the centre of its collider when it has one (what a tap must hit), else its position.
std::optional<Vec2> ScreenPointOf(GameObject* o) {
    // This rectangle dates from the last layout, so a widget moved in the same frame still reports
    // its old centre.
    if (auto* rt = RectOf(o)) return rt->ScreenRect().Center();
    if (Camera2D* cam = Camera2D::main()) {
        Vector3 p = o->position();
        Vec2 world{p.x, p.y};
        auto* c = o->GetComponent<ColliderComponent2D>();
        // A tilemap collider is left out, so such an object is aimed at by its position, as is one
        // whose collider is inactive or has no shape.
        if (c && c->isActiveAndEnabled() && c->Shape() && !dynamic_cast<TilemapCollider2D*>(c))
            world = c->Shape()->position + c->Shape()->offset;
        return cam->WorldToScreen(world);
    }
    return std::nullopt;
}

bool OnScreen(Vec2 p) {
    Vec2 size = Canvas::ScreenSize();
    // The right and bottom edges are excluded: on a screen 1080 wide, x = 1079.5 is inside and x =
    // 1080 is not.
    return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
}

// A point given on the 1080 x 1920 reference frame, in screen pixels.
Vec2 FromReference(Vec2 ref) {
    Vec2 screen = Canvas::ScreenSize();
    // Each axis scales on its own, so (540, 960) is the centre of a screen of any shape. Nothing
    // is added, which lets DragHold use the same conversion for offsets.
    return {ref.x / 1080.0f * screen.x, ref.y / 1920.0f * screen.y};
}

// Reports the failure itself, so callers just end their routine on null and must not call Fail
// again.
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
    // An InputField answers with its own text before any Text is looked at. After that the
    // object's own Text comes before one found in its children, and an object with neither yields
    // an empty string.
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
    if (!OnScreen(*p)) {
        ctx.Fail("屏幕上的 " + line.args[0], "在视野之外");
        co_return;
    }
    // Press and release use the same pointer id and point, with a frame between them so that the
    // press can be handled as a separate event.
    Input::InjectPointerDown(-1, *p);
    co_await NextFrame{};
    Input::InjectPointerUp(-1, *p);
    // Two frames pass after the release, giving the UI time to react before the script goes on.
    co_await NextFrame{};
    co_await NextFrame{};
}

// Moves in eight equal steps, one per frame, so the drag is seen as motion and not as a jump. From
// x = 100 to 180 the pointer visits 110, 120 and so on; the last step is 8 / 8 and lands exactly
// on the target, where it is released.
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
    // The target only has to be found, unlike the dragged object, which must also be visible.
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
    // Finite and near the frame: nan or a huge value would make no pointer position at all.
    auto inFrame = [](const std::optional<double>& v) { return v && *v >= -10000 && *v <= 10000; };
    auto px = ParseScriptNumber(line.args[1]), py = ParseScriptNumber(line.args[2]);
    if (!inFrame(px) || !inFrame(py)) {
        ctx.Fail("坐标 X Y", line.args[1] + " " + line.args[2]);
        co_return;
    }
    const float x = static_cast<float>(*px), y = static_cast<float>(*py);
    auto pa = ScreenPointOf(a);
    if (!pa) {
        ctx.Fail("可拖动的对象", "没有位置");
        co_return;
    }
    // The end point is converted from the reference frame, while the start is already in screen
    // pixels.
    co_await DragBetween(*pa, FromReference({x, y}));
}

std::optional<SDL_Scancode> KeyOf(ScriptContext& ctx, const std::string& text) {
    // SDL knows this key as Escape, so the short form is translated before the lookup.
    std::string name = text == "Esc" ? "Escape" : text;
    SDL_Scancode key = SDL_GetScancodeFromName(name.c_str());
    if (key == SDL_SCANCODE_UNKNOWN) {
        ctx.Fail("按键名（例如 W、Space、Escape）", text);
        return std::nullopt;
    }
    return key;
}

std::optional<double> Seconds(ScriptContext& ctx, const std::string& text) {
    auto s = ParseScriptNumber(text);
    // Zero is accepted; HoldFor still waits one frame for it.
    if (!s || *s < 0 || *s > 3600) {
        ctx.Fail("0 到 3600 之间的秒数", text);
        return std::nullopt;
    }
    return s;
}

// Real seconds: holding is the player's time, whatever the game's time scale.
Routine HoldFor(double seconds) {
    const double until = Time::unscaledTimeAsDouble() + seconds;
    // Waiting comes before the test, so even zero seconds leaves one frame in which the key or
    // pointer is down. The small tolerance below keeps a rounding error at the deadline from
    // costing another frame.
    do {
        co_await NextFrame{};
    } while (Time::unscaledTimeAsDouble() + 1e-9 < until);
}

Routine Press(ScriptContext& ctx, const ScriptLine& line) {
    auto key = KeyOf(ctx, line.args[0]);
    if (!key) co_return;
    // The frame between down and up gives the game a chance to see the key held; both in one frame
    // could go unnoticed.
    Input::InjectKey(*key, true);
    co_await NextFrame{};
    Input::InjectKey(*key, false);
    co_await NextFrame{};
}

Routine Hold(ScriptContext& ctx, const ScriptLine& line) {
    auto key = KeyOf(ctx, line.args[0]);
    if (!key) co_return;
    // The duration is checked before the key goes down, so a bad argument cannot leave the key
    // pressed.
    auto seconds = Seconds(ctx, line.args[1]);
    if (!seconds) co_return;
    Input::InjectKey(*key, true);
    co_await HoldFor(*seconds);
    Input::InjectKey(*key, false);
    co_await NextFrame{};
}

// Press on a widget, move by DX DY reference pixels (y down), hold there, release.
Routine DragHold(ScriptContext& ctx, const ScriptLine& line) {
    GameObject* a = FindVisible(ctx, line.args[0]);
    if (!a) co_return;
    auto dx = ParseScriptNumber(line.args[1]), dy = ParseScriptNumber(line.args[2]);
    if (!dx || !dy) {
        ctx.Fail("偏移 DX DY（参考像素）", line.args[1] + " " + line.args[2]);
        co_return;
    }
    // All arguments and the start point are checked before the pointer goes down, since an early
    // return after that would leave it pressed.
    auto seconds = Seconds(ctx, line.args[3]);
    if (!seconds) co_return;
    auto from = ScreenPointOf(a);
    if (!from || !OnScreen(*from)) {
        ctx.Fail("屏幕上的 " + line.args[0], "在视野之外");
        co_return;
    }
    // The offset is scaled like a point: on a screen 540 wide, a DX of 200 moves the pointer 100
    // pixels. The end point is not checked against the screen edges.
    const Vec2 to = *from + FromReference({static_cast<float>(*dx), static_cast<float>(*dy)});
    constexpr int kSteps = 8;
    Input::InjectPointerDown(-1, *from);
    co_await NextFrame{};
    for (int i = 1; i <= kSteps; ++i) {
        Input::InjectPointerMove(-1, Vec2::Lerp(*from, to, static_cast<float>(i) / kSteps));
        co_await NextFrame{};
    }
    // No moves are sent while holding; the pointer rests at the last step's position, which equals
    // the release point.
    co_await HoldFor(*seconds);
    Input::InjectPointerUp(-1, to);
    co_await NextFrame{};
    co_await NextFrame{};
}

Routine Wheel(ScriptContext& ctx, const ScriptLine& line) {
    auto steps = ParseScriptNumber(line.args[0]);
    // Zero steps would scroll nothing, so it is treated as a mistake in the script.
    if (!steps || *steps == 0 || std::abs(*steps) > 100) {
        ctx.Fail("滚轮格数（非 0，-100 到 100）", line.args[0]);
        co_return;
    }
    // Without a PATH the wheel turns wherever the pointer already is.
    if (line.args.size() > 1) {
        GameObject* o = FindVisible(ctx, line.args[1]);
        if (!o) co_return;
        auto p = ScreenPointOf(o);
        if (!p || !OnScreen(*p)) {
            ctx.Fail("屏幕上的 " + line.args[1], "在视野之外");
            co_return;
        }
        // The pointer is moved a frame ahead of the scroll so that the UI can register what lies
        // under it first.
        Input::InjectPointerMove(-1, *p);
        co_await NextFrame{};
    }
    Input::InjectScroll(static_cast<float>(*steps));
    co_await NextFrame{};
    co_await NextFrame{};
}

// Active children of PARENT named NAME, for PATH = PARENT/NAME (pooled objects share a name).
Routine ExpectCount(ScriptContext& ctx, const ScriptLine& line) {
    const std::string& path = line.args[0];
    auto n = ParseScriptInteger(line.args[1]);
    if (!n || *n < 0) {
        ctx.Fail("不小于 0 的个数", line.args[1]);
        co_return;
    }
    const auto slash = path.rfind('/');
    // Splitting at the last slash turns Menu/List/Item into parent Menu/List and name Item. Both
    // parts must be non-empty, so /Item and Menu/ are refused.
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) {
        ctx.Fail("父对象路径/子对象名", path);
        co_return;
    }
    // The parent is an object, or a scene for objects at its root.
    std::vector<GameObject*> children;
    const std::string parentPath = path.substr(0, slash);
    // An object wins over a scene of the same name. The parent has to exist even when the expected
    // count is 0.
    if (GameObject* parent = GameObject::Find(parentPath)) {
        for (std::size_t i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i));
    } else if (Scene* scene = SceneManager::GetSceneByName(parentPath)) {
        children = scene->GetRootGameObjects();
    } else {
        ctx.Fail("对象 " + parentPath, "未找到或未激活");
        co_return;
    }
    const std::string name = path.substr(slash + 1);
    long long count = 0;
    for (GameObject* c : children)
        if (c && c->name() == name && c->activeInHierarchy() && !c->IsDestroying()) ++count;
    if (count != *n) ctx.Fail(std::to_string(*n) + " 个 " + name, std::to_string(count) + " 个");
}

Routine Type(ScriptContext& ctx, const ScriptLine& line) {
    GameObject* sel = EventSystem::selected();
    // Typing goes to the selected object, so an earlier command must have given an InputField the
    // focus.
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
    // Everything after the path is the expected text, compared with the whole text shown.
    const std::string want = line.TextFrom(1);
    std::string shown = ShownText(o);
    // Either form may match, so the expected text can be written with the rich text tags or
    // without them.
    if (shown != want && StripRichText(shown) != want) ctx.Fail(want, shown);
    co_return;
}

Routine ExpectVisible(ScriptContext& ctx, const ScriptLine& line) {
    // The result is not needed, because FindVisible already records the failure for a missing or
    // transparent object.
    FindVisible(ctx, line.args[0]);
    co_return;
}

Routine ExpectHidden(ScriptContext& ctx, const ScriptLine& line) {
    GameObject* o = GameObject::Find(line.args[0], true);
    // An object that cannot be found at all passes as hidden, so a misspelt path succeeds here
    // too.
    if (o && IsEffectivelyVisible(o)) ctx.Fail("隐藏的 " + line.args[0], "可见");
    co_return;
}

Routine Screenshot(ScriptContext& ctx, const ScriptLine& line) {
    // The request only starts the capture; the outcome is polled below through LastScreenshot.
    if (!UiSystem::RequestScreenshot(line.rest)) {
        ctx.Fail("截图 " + line.rest, "没有渲染器");
        co_return;
    }
    // Written by the render hook after the next frame's UI.
    for (int i = 0; i < 3 && UiSystem::LastScreenshot() == UiSystem::ShotState::Pending; ++i)
        co_await NextFrame{};
    // The wait ends after three frames at most, and a capture still pending by then counts as a
    // failure.
    if (UiSystem::LastScreenshot() != UiSystem::ShotState::Written) ctx.Fail("截图 " + line.rest, "未能写入");
}

}  // namespace

void UiSystem::RegisterScriptCommands() {
    // Makes repeated calls harmless: the commands are registered on the first one only.
    static bool done = false;
    if (done) return;
    done = true;
    // The two numbers are the least and most arguments, with -1 where the text is open-ended.
    // Handlers index line.args without checking its size, so the lower number must cover each
    // index read unconditionally: DragHold reads up to args[3] and asks for 4, whereas Wheel tests
    // the size before using its optional second argument.
    ScriptCommands::Register("click", Click, 1, 1, "click PATH");
    ScriptCommands::Register("drag", Drag, 2, 2, "drag PATH PATH");
    ScriptCommands::Register("drag-to", DragTo, 3, 3, "drag-to PATH X Y");
    ScriptCommands::Register("press", Press, 1, 1, "press KEY");
    ScriptCommands::Register("type", Type, 1, -1, "type TEXT");
    ScriptCommands::Register("hold", Hold, 2, 2, "hold KEY SECONDS");
    ScriptCommands::Register("drag-hold", DragHold, 4, 4, "drag-hold PATH DX DY SECONDS");
    ScriptCommands::Register("wheel", Wheel, 1, 2, "wheel STEPS [PATH]");
    ScriptCommands::Register("expect-count", ExpectCount, 2, 2, "expect-count PATH N");
    ScriptCommands::Register("expect-text", ExpectText, 1, -1, "expect-text PATH TEXT");
    ScriptCommands::Register("expect-visible", ExpectVisible, 1, 1, "expect-visible PATH");
    ScriptCommands::Register("expect-hidden", ExpectHidden, 1, 1, "expect-hidden PATH");
    ScriptCommands::Register("screenshot", Screenshot, 1, -1, "screenshot FILE");
}

}  // namespace engine
