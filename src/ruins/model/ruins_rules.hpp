#pragma once
// Rules of a ruins run that the scene components apply every frame: the poison circle, the
// explorer's facing, movement, poison ticks and sanity states, the joystick and the map views'
// placement. Plain values only, so each rule is tested without a scene.
#include <optional>
#include <string>
#include <string_view>

#include "core/player/player_info.hpp"
#include "ruins/model/explore_log.hpp"

struct RuinsVec2 {
    float x = 0;
    float y = 0;
    float SqrLength() const { return x * x + y * y; }
    friend bool operator==(RuinsVec2, RuinsVec2) = default;
};

// The largest distance from the centre to a corner of a width x height map.
float GetMinRadiusToCoverMap(RuinsVec2 center, float mapWidth, float mapHeight);

// The safe circle: shrinks from its covering radius towards endRadius once the gaze has begun.
struct PoisonCircleModel {
    RuinsVec2 center;
    float startRadius = 10;
    float endRadius = 2;
    float shrinkDuration = 60;
    float maxRadius = 0;
    float currentRadius = 0;
    float speed = 0;

    // startRadius is the overlay radius (covering radius + 10); maxRadius = startRadius - 10.
    void SetPoisonInfo(RuinsVec2 cellCenter, float startRadius, float currentRadius);
    // One frame: nothing while frozen (a fight, an advert) or before the gaze.
    void Step(float dt, bool shrinking, bool frozen);
    // currentRadius / maxRadius; 1 for a circle without extent.
    float GetRatio() const;
    // Planar distance from the centre above the safe radius.
    bool IsOutside(RuinsVec2 p) const;
    // Seconds from the covering radius R down to endRadius with these settings.
    static float CloseSeconds(float coveringRadius, float endRadius = 2, float shrinkDuration = 60);
};

// Facing after an input: x decides; a vertical input faces right going up, left going down;
// no input keeps the facing.
Direction FacingFor(RuinsVec2 input, Direction current);

// The move input: the joystick when it is deflected beyond its dead zone, else the keys.
RuinsVec2 ChooseMoveInput(RuinsVec2 keys, std::optional<RuinsVec2> joystick);
// Velocity of the explorer: the input's direction at full speed, or none.
RuinsVec2 MoveVelocity(RuinsVec2 input, float speed);
// World units per second for the move-speed multiplier.
inline float ExplorerSpeed(float moveSpeedMul) { return 3.0f * moveSpeedMul; }

// The joystick's handle point clamped to maxRadius, and the direction it gives (length <= 1).
struct JoystickReading {
    RuinsVec2 handle;
    RuinsVec2 direction;
};
JoystickReading ReadJoystick(RuinsVec2 localPoint, float maxRadius);

// The poison clock: one tick every HP_LOSS_INTERVAL seconds while in the poison (or without San).
struct PoisonTicker {
    float timer = 0;
    // True when a tick of poison damage falls due this frame.
    bool Tick(float dt, int san, bool inPoison);
};

// The log line written when the state changes from `from` to `to`, if any.
std::optional<ExploreLogType> SanStateLog(PlayerSanState from, PlayerSanState to);
// "move", "move2", "move3" for Good, Confused and NearBreakdown.
std::string SanAnimationName(std::string_view base, PlayerSanState state);

// Offset of the minimap image that keeps the explorer at the view's centre.
RuinsVec2 MiniMapOffset(RuinsVec2 player, int gridWidth, int gridHeight, RuinsVec2 imageSize);
// Position of the explorer's dot on the full-screen map image.
RuinsVec2 FullMapDot(RuinsVec2 player, int gridWidth, int gridHeight, RuinsVec2 imageSize);
// The full-screen map's scale: down to fit 500 units when either side is larger.
float FullMapScale(float width, float height, bool useFixedSize);

// Appends an entry to the run's log (the caller raises ExploreLogUpdate).
void AddExploreLog(ExploreLogData& log, ExploreLogType type, std::string targetName = {}, int value = 0);
