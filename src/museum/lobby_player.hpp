#pragma once
// The curator in the museum: ends the day by resting or lying flat. One press ends one day: a
// second call before the museum has reloaded is refused.
#include <string>
#include <string_view>

#include "core/player/player_info.hpp"
#include "core/singleton_component.hpp"
#include "engine/runtime/routine.hpp"

namespace engine {
class FigureAnimation;
}

class LobbyPlayer : public SingletonComponent<LobbyPlayer> {
  public:
    static constexpr const char* kRestText = "确认休整？";
    static constexpr const char* kLayFlatText = "今日献祭任务未完成，躺平将会-30封印值，邪神复苏近在眼前！";

    // The confirmation for today's way of ending the day; "确定" runs DoRest.
    void AskRest();
    // False when refused (a day end already under way, or no save).
    bool DoRest(SettleType settleType, int cost);
    bool DayEnding() const { return dayEnding_; }

    // ---- the avatar's walk (lobby_player_walk.cpp) ----
    static constexpr float kBezierRaise = 0.5f;
    static constexpr float kMapMoveSeconds = 1.0f;
    static constexpr int kMapSortingOrder = 4;
    float scale = 1;  // world units per figure unit
    engine::Ref<engine::FigureAnimation> skel;
    std::string currentAnimation;
    engine::Vector3 originalPlayerPos;  // its home spot in the hall

    // Walks along a quadratic curve raised by 0.5 at its middle; at the end it stands exactly on
    // target facing dir (1 right, -1 left, 0 counts as right). A duration of 0 places it at once.
    void MoveTo(engine::Vector3 targetPos, int targetDir, float duration);
    // To the selected map's area on the world map, in 1 s or at once.
    void MoveToWorldMapArea(bool isMoment);
    bool IsMoving() const { return moveRoutine_.IsRunning(); }
    // Nothing without a figure or when that clip already plays; "move" runs at double speed.
    void SetAnimation(std::string_view name, bool loop);
    // Drawn over the world map, or back among the hall's pieces.
    void SetOnMap(bool onMap);
    int Facing() const { return facing_; }
    // The point on the curve at t in 0..1.
    static engine::Vector3 BezierPoint(engine::Vector3 start, engine::Vector3 target, float t);

  protected:
    void OnSingletonAwake() override;
    void LateUpdate() override;

  private:
    engine::Routine MoveRoutine(engine::Vector3 start, engine::Vector3 target, int dir, float duration);
    void Face(int dir);
    engine::RoutineHandle moveRoutine_;
    int facing_ = 1;
    bool onMap_ = false;

    bool dayEnding_ = false;
};
