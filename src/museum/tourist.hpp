#pragma once
// The museum's visitors: the manager spawns pooled figures at a random rhythm up to a limit;
// each walks from the street to the hall, wanders over the floor, stops beside exhibit spots
// and leaves. They carry nothing and change no record.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/player/player_info.hpp"  // Direction
#include "engine/render/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/routine.hpp"
#include "museum/hall/walk_grid.hpp"

class Tourist;

class TouristManager : public engine::Component {
  public:
    engine::Ref<engine::GameObject> TouristParent;
    GridCell3 hallEntrancePoint;
    SO_GridProperties gridProperties;
    std::vector<std::shared_ptr<const engine::Prefab>> TouristForCopy;
    int maxTouristsOnScreen = 10;
    int currentTouristCount = 0;
    std::vector<GridCell3> SpawnPoints;
    std::set<GridCell3> HallFinishPoints;
    GridMarks dict;
    // Set by tests: the spawn loop does not start by itself.
    bool autoStart = true;

    void LoadGridData();
    static GridMarks BuildGridDict(const SO_GridProperties& grid);
    engine::Routine SpawnLoop();
    // Spawns one tourist now (the loop's step); nullptr when nothing can be spawned.
    Tourist* SpawnOne();
    bool TryFindAdjacentExhibit(GridCell3 center, GridCell3& exhibitDir) const;
    void OnTouristExit(Tourist* tourist);
    // The seconds waited before each spawn so far (tests read the rhythm).
    const std::vector<float>& SpawnGaps() const { return gaps_; }

  protected:
    void Start() override;

  private:
    std::vector<float> gaps_;
};

class Tourist : public engine::Component {
  public:
    std::set<GridCell3> reachableHallPoints;
    std::set<GridCell3> unvisitedHallPoints;
    // The figure: the kit's tourist of this variant, its clip played as frames.
    engine::Ref<engine::SpriteRenderer> skel;
    int variant = 0;
    std::string currentAnim;
    float animSpeed = 1;
    static inline const std::vector<GridBoolProperty> HallWalkable{GridBoolProperty::isHallPath};
    static constexpr float arriveSqr = 0.0025f;
    GridCell3 currentGridPos;
    GridCell3 birthPoint;
    float movementSpeed = 1;
    engine::Ref<TouristManager> manager;
    // What the tourist is doing now: approaching, visiting, leaving (tests and logs).
    std::string phase;

    Direction PlayerDirection() const { return direction_; }
    bool TouristWalkIsDisabled() const { return walkDisabled_; }
    void SetTouristWalkIsDisabled(bool v) { walkDisabled_ = v; }

    void InitAsNPC(TouristManager* owner, GridCell3 startPos);
    engine::Routine NPCBehaviorRoutine();
    engine::Routine MoveAlongPath(std::vector<GridCell3> path);
    engine::Routine VisitExhibitRoutine(GridCell3 dir);
    engine::Routine ReturnToExitRoutine();
    void Move(engine::Vec2 v);
    void PlayAnimation(const std::string& name, bool loop);
    void UpdateFaceDirection(engine::Vec2 input);
    void ResetForPool();

  protected:
    void LateUpdate() override;

  private:
    engine::RoutineHandle behaviour_;
    Direction direction_ = Direction::right;
    bool walkDisabled_ = false;
    float animTime_ = 0;
};
