// The curator's avatar in the museum scene: its curved walk, its facing and its clips.
#include <cmath>

#include "core/save/game_data.hpp"
#include "engine/anim/figure_animation.hpp"
#include "engine/runtime/time.hpp"
#include "museum/lobby_player.hpp"
#include "museum/map_manager.hpp"

using engine::Vector3;

// The home spot is read before any walk can move the object. The figure is looked up only if none
// was assigned, and before Face and SetAnimation, which both need it.
void LobbyPlayer::OnSingletonAwake() {
    originalPlayerPos = gameObject()->localPosition();
    if (!skel) skel = gameObject()->GetComponentInChildren<engine::FigureAnimation>(true);
    Face(1);
    SetAnimation("idle", true);
}

// The control point is raised by 0.5, but its weight at t = 0.5 is only 0.5, so a level walk peaks
// 0.25 above the straight line.
Vector3 LobbyPlayer::BezierPoint(Vector3 start, Vector3 target, float t) {
    const Vector3 control{(start.x + target.x) * 0.5f, (start.y + target.y) * 0.5f + kBezierRaise,
                          (start.z + target.z) * 0.5f};
    const float u = 1 - t;
    auto mix = [&](float a, float c, float b) { return u * u * a + 2 * u * t * c + t * t * b; };
    return {mix(start.x, control.x, target.x), mix(start.y, control.y, target.y),
            mix(start.z, control.z, target.z)};
}

void LobbyPlayer::Face(int dir) {
    facing_ = dir < 0 ? -1 : 1;
    // The figures are drawn facing left; facing right mirrors them.
    if (skel) skel->SetFlipX(facing_ > 0);
}

void LobbyPlayer::SetAnimation(std::string_view name, bool loop) {
    // Returns before the name is recorded, so the same request still works once a figure is there.
    if (!skel || !skel->animator.figure) return;
    // Asking for the current clip does not restart it, and a different loop value is ignored.
    if (currentAnimation == name) return;
    currentAnimation = std::string(name);
    skel->SetTimeScale(name == "move" ? 2.0f : 1.0f);
    skel->animator.ClearTracks();
    skel->SetAnimation(0, name, loop);
}

void LobbyPlayer::MoveTo(Vector3 targetPos, int targetDir, float duration) {
    // Two routines would both write the position. The new walk starts from wherever the old one
    // had got to.
    if (moveRoutine_.IsRunning()) StopRoutine(moveRoutine_);
    const Vector3 start = gameObject()->localPosition();
    // Written as a negation so that NaN is placed at once too, like zero and negative durations.
    if (!(duration > 0)) {
        gameObject()->SetLocalPosition(targetPos);
        Face(targetDir == 0 ? 1 : targetDir);
        SetAnimation("idle", true);
        return;
    }
    // A purely vertical walk keeps the present facing. This is the facing for the way; targetDir
    // applies on arrival.
    if (targetPos.x != start.x) Face(targetPos.x > start.x ? 1 : -1);
    SetAnimation("move", true);
    moveRoutine_ = StartRoutine(MoveRoutine(start, targetPos, targetDir, duration));
}

engine::Routine LobbyPlayer::MoveRoutine(Vector3 start, Vector3 target, int dir, float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        gameObject()->SetLocalPosition(BezierPoint(start, target, elapsed / duration));
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
    // The loop leaves once elapsed reaches the duration, without drawing the curve's end, so the
    // exact target is set here.
    gameObject()->SetLocalPosition(target);
    Face(dir == 0 ? 1 : dir);
    SetAnimation("idle", true);
}

void LobbyPlayer::MoveToWorldMapArea(bool isMoment) {
    MapManager* maps = MapManager::Instance();
    PlayerInfo* player = GameData::player();
    if (!maps || !player) return;
    // Resolving may change the player's stored selection when the saved map cannot be used.
    MapArea* area = maps->FindArea(maps->ResolveSelectedMap(*player));
    if (!area) return;
    MoveTo(area->playerPoint, area->playerFacing, isMoment ? 0 : kMapMoveSeconds);
}

void LobbyPlayer::SetOnMap(bool onMap) { onMap_ = onMap; }

// Runs after the frame's updates. In the hall y = -2.5 gives order 250 and y = -3 gives 300, so
// whoever stands lower is drawn in front.
void LobbyPlayer::LateUpdate() {
    if (!skel) return;
    // On the map above its picture; in the hall sorted by depth among the cases.
    skel->sortingOrder =
        onMap_ ? kMapSortingOrder : static_cast<int>(std::lround(-gameObject()->position().y * 100));
}
