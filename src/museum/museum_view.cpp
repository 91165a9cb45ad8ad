/*
 * Keeps two pairs of wanted and shown state: GameCentre against the camera's position, and
 * targetZoom against currentZoom. Drags, focus calls and view switches go through SetFollow, which
 * clamps the point and picks a jump or a glide; LateUpdate then carries the camera there. Wheel,
 * pinch and focus change targetZoom, which ApplyZoom eases into the camera's size. A view switch
 * sets both pairs at once, and it must set museumView_ before the follow point, because the clamp
 * reads the bounds of the current view.
 */
#include "museum/museum_view.hpp"

#include <algorithm>
#include <cmath>

#include "core/save/game_data.hpp"
#include "engine/base/smooth_damp.hpp"
#include "engine/input/input.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/event_system.hpp"
#include "museum/lobby_player.hpp"
#include "ui/audio_manager.hpp"
#include "ui/click_detector.hpp"
#include "ui/input_lock.hpp"

using engine::Vec2;
using engine::Vector3;

// Seeded from the first vertex, not from zero, so a polygon far from the origin does not stretch
// to it: (2, 3) and (5, -1) give min (2, -1) and max (5, 3).
ViewBox BoundingBox(const std::vector<Vec2>& polygon) {
    if (polygon.empty()) return {};
    ViewBox b{polygon.front(), polygon.front()};
    for (Vec2 p : polygon) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// Each axis is handled alone. On a side from 0 to 10 with inset 2, 11 becomes 8; on a side from 0
// to 3 the shrunk edges cross at 2 and 1, and their mean 1.5 is still the middle.
Vec2 ClampInside(Vec2 p, const ViewBox& box, float inset) {
    auto axis = [inset](float v, float lo, float hi) {
        lo += inset;
        hi -= inset;
        // A box too small to shrink: its centre, never a clamp with lo above hi.
        if (lo > hi) return (lo + hi) * 0.5f;
        return std::clamp(v, lo, hi);
    };
    return {axis(p.x, box.min.x, box.max.x), axis(p.y, box.min.y, box.max.y)};
}

void MuseumViewControl::OnSingletonAwake() {
    if (!camera) camera = engine::Camera2D::main();
    if (camera) currentZoom = targetZoom = camera->orthographicSize;
    const Vec2 screen = engine::Camera2D::ScreenSize();
    const float aspect = screen.y > 0 ? screen.x / screen.y : 9.0f / 16.0f;
    // The orthographic size is half the view's height, so dividing by the aspect keeps the half
    // width at 5.4 units on every screen: 1080 by 1920 gives 5.4 / 0.5625 = 9.6.
    worildOrthoSize = kMapAspectWidth / aspect;
    // Taken before any drag or focus can move the point; ResetGameCentre returns to it.
    if (GameCentre) gameCentreOriginalPos = GameCentre->position();
    // Once per application run.
    if (checkLogin && !GameData::hasCheckLogin) {
        // Raised before the call, so a check that came back here would not run twice. With no
        // check set, the flag stays down.
        GameData::hasCheckLogin = true;
        checkLogin();
    }
}

void MuseumViewControl::Start() {
    if (auto* audio = AudioManager::Instance()) audio->PlayBGM("BGM_zhanting");
    if (tryArrivalDialogues) tryArrivalDialogues();
}

const std::vector<Vec2>& MuseumViewControl::CurrentBounds() const {
    return IsMapView() ? mapBounds : museumBounds;
}

// Only the polygon's bounding box counts, so a point in a notch of the outline passes unchanged.
// Empty bounds pull every point to the origin.
Vec2 MuseumViewControl::Clamp(Vec2 p) const {
    return ClampInside(p, BoundingBox(CurrentBounds()), kBoundsInset);
}

void MuseumViewControl::SetFollow(Vec2 p, bool moment) {
    if (!GameCentre) return;
    const Vec2 c = Clamp(p);
    GameCentre->SetPosition({c.x, c.y, 0});
    // A jump also cancels a glide still under way.
    glide_ = !moment;
    if (moment && camera) {
        // The camera keeps its own z; only x and y follow the hall.
        const Vector3 cp = camera->gameObject()->position();
        camera->gameObject()->SetPosition({c.x, c.y, cp.z});
    }
}

void MuseumViewControl::Update() {
    // A full screen or a dialogue over the hall takes the camera's input; a drag under way ends,
    // while a zoom already asked for (a focus) still settles.
    if (IsDisabled || InputLock::HallCameraHeld()) {
        dragging_ = false;
        isDraggEvent = false;
        ApplyZoom();
        return;
    }
    HandleDrag();
    // pinchDisabled stops the wheel as well as the pinch.
    if (!pinchDisabled) HandleZoom();
    ApplyZoom();
}

// A press is only remembered at first; it becomes a drag once it passes the threshold.
// isDraggEvent stays true after the release, until the next press or a held camera clears it.
void MuseumViewControl::HandleDrag() {
    using engine::Input;
    if (!dragging_) {
        for (const engine::Pointer& p : Input::Pointers()) {
            if (!p.downThisFrame) continue;
            // A press on the interface never moves the hall behind it.
            if (ClickDetector2D::IsPointerOverUI(p.position)) return;
            dragging_ = true;
            dragPointer_ = p.id;
            pressPos_ = lastPos_ = p.position;
            isDraggEvent = false;
            glide_ = false;
            return;
        }
        return;
    }
    const engine::Pointer* p = Input::FindPointer(dragPointer_);
    // Two fingers pinch; they do not drag.
    if (!p || !p->pressed || Input::TouchCount() > 1) {
        dragging_ = false;
        return;
    }
    // Measured from the press, not from the last frame, so slow movement adds up: at 4 pixels a
    // frame in one direction, the third frame (12) starts the drag.
    if (!isDraggEvent && Vec2::Distance(p->position, pressPos_) > DRAG_THRESHOLD) isDraggEvent = true;
    if (isDraggEvent && camera && GameCentre) {
        const Vec2 screen = engine::Camera2D::ScreenSize();
        // The full height is twice the orthographic size: 10.5 on 1920 pixels is 21 / 1920, about
        // 0.011 units a pixel. The live size is read, so the hall stays under the finger during a
        // zoom.
        const float unitsPerPixel = screen.y > 0 ? 2 * camera->orthographicSize / screen.y : 0;
        const Vec2 d{p->position.x - lastPos_.x, p->position.y - lastPos_.y};
        // Starts from the clamped point, so movement past an edge is not stored up and turning
        // back moves the hall at once.
        const Vector3 g = GameCentre->position();
        // Screen y runs down, world y up; the hall moves with the finger.
        SetFollow({g.x - d.x * unitsPerPixel, g.y + d.y * unitsPerPixel}, true);
    }
    // Updated below the threshold too, so the drag begins with one frame's movement instead of a
    // leap of the whole threshold.
    lastPos_ = p->position;
}

// Only moves targetZoom, within the limits. A scroll of 1 takes off 0.1 × 4 = 0.4, so 10.5 becomes
// 10.1, which is closer in.
void MuseumViewControl::HandleZoom() {
    using engine::Input;
    float wheel = Input::ScrollDelta();
    if (wheel != 0 && engine::EventSystem::IsPointerOverUI(-1)) wheel = 0;
    if (wheel != 0)
        targetZoom =
            std::clamp(targetZoom - wheel * kWheelAxisPerStep * zoomSpeedWheel, minOrthoSize, maxOrthoSize);
    if (Input::TouchCount() == 2) {
        const float pinch = Input::PinchDelta();
        if (pinch != 0)
            targetZoom = std::clamp(targetZoom - pinch * zoomSpeedPinch, minOrthoSize, maxOrthoSize);
    }
}

// zoomVelocity carries over between frames. Code that sets both zooms directly also zeroes it, or
// the old speed would leak into the next zoom.
void MuseumViewControl::ApplyZoom() {
    if (std::fabs(currentZoom - targetZoom) <= 0.001f) return;
    currentZoom =
        engine::SmoothDamp(currentZoom, targetZoom, zoomVelocity, zoomSmoothTime, engine::Time::deltaTime());
    if (camera) camera->orthographicSize = currentZoom;
}

// Runs after Update, so this frame's drag is already in GameCentre.
void MuseumViewControl::LateUpdate() {
    if (!camera || !GameCentre) return;
    engine::GameObject* cam = camera->gameObject();
    const Vector3 cp = cam->position();
    const Vector3 g = GameCentre->position();
    if (!glide_) {
        cam->SetPosition({g.x, g.y, cp.z});
        return;
    }
    // The share covered depends on elapsed time, not on the number of frames: about 13% of the way
    // at 60 frames a second, and two such steps equal one at 30.
    const float k = 1 - std::exp(-engine::Time::deltaTime() / 0.12f);
    Vec2 next{cp.x + (g.x - cp.x) * k, cp.y + (g.y - cp.y) * k};
    // The easing alone only nears the point, so the last 0.002 units are snapped and the glide
    // ends.
    if (Vec2::Distance(next, {g.x, g.y}) < 0.002f) {
        next = {g.x, g.y};
        glide_ = false;
    }
    cam->SetPosition({next.x, next.y, cp.z});
}

void MuseumViewControl::FocusOnTarget(engine::GameObject* target, bool isMoment) {
    if (!target) return;
    // Zooms in to 6 from further out but keeps a closer zoom: 10.5 becomes 6, 5.5 stays. This
    // eases even when the position jumps.
    targetZoom = std::clamp(targetZoom, minOrthoSize, kFocusMaxOrthoSize);
    const Vector3 p = target->position();
    // Aiming above the target leaves it below the middle of the screen, unless the bounds clamp
    // the point.
    SetFollow({p.x, p.y + kFocusRaise}, isMoment);
}

void MuseumViewControl::FocusOnWorldPosition(Vector3 worldPos) { SetFollow({worldPos.x, worldPos.y}, false); }

void MuseumViewControl::FocusOnWorldPositionMoment(Vector3 worldPos) {
    SetFollow({worldPos.x, worldPos.y}, true);
}

// Both zooms are set together so ApplyZoom has nothing left to ease.
void MuseumViewControl::ResetGameCentre() {
    currentZoom = targetZoom = maxOrthoSize;
    zoomVelocity = 0;
    if (camera) camera->orthographicSize = maxOrthoSize;
    SetFollow({gameCentreOriginalPos.x, gameCentreOriginalPos.y}, true);
}

void MuseumViewControl::GoMapView() {
    if (auto* audio = AudioManager::Instance()) audio->PlayBGM("BGM_map");
    if (auto* avatar = LobbyPlayer::Instance()) avatar->SetOnMap(true);
    pinchDisabled = true;
    // Must come before SetFollow, which would otherwise clamp the map's centre to the hall's
    // bounds.
    museumView_ = MuseumView::世界地图;
    currentZoom = targetZoom = worildOrthoSize;
    zoomVelocity = 0;
    if (camera) camera->orthographicSize = worildOrthoSize;
    if (Map) Map->SetActive(true);
    dragging_ = false;
    SetFollow(kMapCentre, true);
}

void MuseumViewControl::GoMuseumView() {
    if (auto* audio = AudioManager::Instance()) audio->PlayBGM("BGM_zhanting");
    if (auto* avatar = LobbyPlayer::Instance()) {
        avatar->SetOnMap(false);
        avatar->MoveTo(avatar->originalPlayerPos, 1, 0);
    }
    museumView_ = MuseumView::博物馆;
    pinchDisabled = false;
    // A finger still down from the map must press again before it can drag the hall.
    dragging_ = false;
    ResetGameCentre();
    if (Map) Map->SetActive(false);
}
