/*
 * Plays a long press and drag for scripts by feeding pointer events into the engine's input, one
 * stage per frame. Both ends become screen points before the press, so an object that moves during
 * the gesture is not followed.
 */
#include "museum/museum_script.hpp"

#include <optional>

#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/script.hpp"
#include "engine/ui/rect_transform.hpp"

namespace {

using engine::GameObject;
using engine::Vec2;

// A widget gives the centre of its rectangle. A world object gives its collider's middle, or its
// position without one, and needs a main camera, otherwise there is no point.
std::optional<Vec2> PointOf(GameObject* o) {
    if (auto* rt = o->GetComponent<engine::RectTransform>()) return rt->ScreenRect().Center();
    engine::Camera2D* cam = engine::Camera2D::main();
    if (!cam) return std::nullopt;
    const auto p = o->position();
    Vec2 world{p.x, p.y};
    if (auto* c = o->GetComponent<engine::BoxCollider2D>()) world = {p.x + c->offset.x, p.y + c->offset.y};
    return cam->WorldToScreen(world);
}

// Press on an entry, hold it past the long-press delay, then carry it to a case and let go.
engine::Routine LongPressDrag(engine::ScriptContext& ctx, const engine::ScriptLine& line) {
    GameObject* from = GameObject::Find(line.args[0]);
    GameObject* to = GameObject::Find(line.args[1], true);
    if (!from || !to) {
        ctx.Fail("对象 " + line.args[from ? 1 : 0], "未找到或未激活");
        co_return;
    }
    // Text that is not a number makes stof throw, which fails the command before any press is
    // sent.
    float seconds = 0;
    try {
        seconds = std::stof(line.args[2]);
    } catch (...) {
        ctx.Fail("按住的秒数", line.args[2]);
        co_return;
    }
    auto a = PointOf(from), b = PointOf(to);
    if (!a || !b) {
        ctx.Fail("屏幕上的位置", "无");
        co_return;
    }
    engine::Input::InjectPointerDown(-1, *a);
    co_await engine::NextFrame{};
    co_await engine::WaitForSeconds{seconds};
    constexpr int kSteps = 8;
    // Moves an eighth of the way per frame, and step 8 lands exactly on the target before the
    // release.
    for (int i = 1; i <= kSteps; ++i) {
        engine::Input::InjectPointerMove(-1, Vec2::Lerp(*a, *b, static_cast<float>(i) / kSteps));
        co_await engine::NextFrame{};
    }
    engine::Input::InjectPointerUp(-1, *b);
    // Two frames let the release be handled before the script's next line.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
}

}  // namespace

void RegisterMuseumScriptCommands() {
    if (engine::ScriptCommands::Has("long-press-drag")) return;
    engine::ScriptCommands::Register("long-press-drag", LongPressDrag, 3, 3,
                                     "long-press-drag PATH TARGET SECONDS");
}
