/*
 * Watches the primary pointer each frame and pairs a press with its release to tell taps from
 * drags. Press looks up colliders at the pressed point and stores a candidate; Release measures
 * the travel and calls OnClick on it. A press over the interface stores nothing, so its release is
 * ignored as well. The two steps share isPointerDown, the press position and the candidate, which
 * Release clears.
 */
#include "ui/click_detector.hpp"

#include <algorithm>

#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "ui/audio_manager.hpp"

namespace {

// The primary pointer's press or release this frame: the left mouse button or the first finger.
const engine::Pointer* Primary(bool down) {
    // Mouse first: touches are looked at only when no mouse pointer made the wanted change this
    // frame.
    for (const engine::Pointer& p : engine::Input::Pointers()) {
        if (down ? !p.downThisFrame : !p.upThisFrame) continue;
        if (!p.isTouch) return &p;
    }
    for (const engine::Pointer& p : engine::Input::Pointers())
        if (p.isTouch && (down ? p.downThisFrame : p.upThisFrame)) return &p;
    return nullptr;
}

}  // namespace

void ClickDetector2D::Awake() {
    if (!mainCamera) mainCamera = engine::Camera2D::main();
}

bool ClickDetector2D::IsPointerOverUI() {
    // Only fingers count here; with just a mouse the answer is false.
    if (engine::Input::TouchCount() == 0) return false;
    const engine::Pointer* touch = engine::Input::Touch(0);
    return touch && IsPointerOverUI(touch->position);
}

bool ClickDetector2D::IsPointerOverUI(engine::Vec2 screen) {
    for (const engine::RaycastResult& hit : engine::EventSystem::RaycastAll(screen))
        if (hit.gameObject && hit.gameObject->GetComponentInParent<engine::Canvas>(true)) return true;
    return false;
}

void ClickDetector2D::Update() {
    if (const engine::Pointer* p = Primary(true))
        Press(p->position);
    else if (const engine::Pointer* q = Primary(false))
        Release(q->position);
}

void ClickDetector2D::Press(engine::Vec2 screen) {
    // A press on the interface, by finger or mouse, never also reaches the world behind it.
    if (IsPointerOverUI(screen)) return;
    // Chosen anew for each press, so a switch of view takes effect at the next one.
    clickableLayers = isWorldMapShown && isWorldMapShown() ? mapLayers : museumLayers;
    if (!mainCamera) mainCamera = engine::Camera2D::main();
    engine::Vec2 world = mainCamera ? mainCamera->ScreenToWorld(screen) : screen;
    currentClickableCandidate = nullptr;
    candidateOwner_.reset();
    pointerDownPosition = screen;
    isPointerDown = true;

    auto hits =
        engine::Physics2D::RaycastAll(world, {0, 0}, engine::PhysicsWorld2D::kInfinity, clickableLayers);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const auto& hit : hits) {
        engine::GameObject* go = hit.collider->gameObject();
        for (std::size_t i = 0; go && i < go->componentCount(); ++i) {
            engine::Component* c = go->GetComponentAt(i);
            if (c->IsDestroying()) continue;
            // IClickable is no Component, so the cast finds it as a second base of the component's
            // class.
            if (auto* clickable = dynamic_cast<IClickable*>(c)) {
                currentClickableCandidate = clickable;
                // The plain interface pointer cannot tell when its object is destroyed; this
                // reference can.
                candidateOwner_ = c;
                break;
            }
        }
    }
}

void ClickDetector2D::Release(engine::Vec2 screen) {
    if (!isPointerDown) return;
    isPointerDown = false;
    // Straight distance between the two points, not the path: from (100,100) to (112,116) is 20,
    // still a click at the default threshold.
    const float moved = engine::Vec2::Distance(screen, pointerDownPosition);
    if (debugDrag)
        engine::Log::InfoF("指针移动距离: {0:.1f}px → {1}", moved,
                           moved > dragThreshold ? "判定为拖动" : "视为点击");
    // The candidate counts only while its object lives.
    if (moved <= dragThreshold && currentClickableCandidate && candidateOwner_) {
        if (auto* audio = AudioManager::Instance()) audio->PlaySFX("dianji");
        currentClickableCandidate->OnClick();
    }
    currentClickableCandidate = nullptr;
    candidateOwner_.reset();
}
