#pragma once
// Named animations drawn procedurally: a figure is a stack of simple shapes (parts), and a clip
// moves, squashes, turns, tints and fades those parts over time. This stands in for skeletal
// animation: a view plays a clip by name on a track, looping or once, knows each clip's length,
// flips and has a time scale.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/types.hpp"

namespace engine {

class Renderer2D;
struct CameraView;

enum class PartShape { Ellipse, RoundedRect, Polygon };

struct FigurePart {
    std::string name;
    std::string parent;  // moves with this part; empty = the figure
    PartShape shape = PartShape::Ellipse;
    Vec2 center;               // figure units, y up, origin at the figure's feet
    Vec2 size{1, 1};           // ellipse and rounded rectangle
    float radius = 0;          // rounded rectangle corners
    std::vector<Vec2> points;  // polygon, relative to center
    Vec2 pivot;                // relative to center: where squash and turn are anchored
    Color color = Color::White();
    std::optional<Color> outline;
    float outlineWidth = 0.04f;
};

// The state of one part at a moment of a clip.
struct PartPose {
    Vec2 offset;
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise
    Color tint = Color::White();
    float alpha = 1;
};

struct ClipKey {
    float t = 0;
    std::string part;  // empty = the whole figure
    std::optional<Vec2> offset, scale;
    std::optional<float> rotation, alpha;
    std::optional<Color> tint;
};

struct FigureClip {
    std::string name;
    float length = 1;
    std::vector<ClipKey> keys;
    // The pose of one part ("" = whole figure) at time t, between the surrounding keys.
    PartPose Sample(std::string_view part, float t) const;
};

struct FigureRecipe {
    std::string name;
    std::vector<FigurePart> parts;  // drawn in order
    std::map<std::string, FigureClip, std::less<>> clips;

    const FigureClip* Clip(std::string_view name) const;
    // Length of a clip in seconds; 0 when the figure has no such clip.
    float ClipLength(std::string_view name) const;
};
using FigureRecipePtr = std::shared_ptr<const FigureRecipe>;

// Reads a figure from JSON; false with a message when malformed. The form:
//   {"name": "explorer",
//    "parts": [{"name": "body", "shape": "roundrect", "center": [0, 0.5], "size": [0.6, 1.0],
//               "radius": 0.1, "pivot": [0, -0.5], "color": "#5a4632", "outline": "#1b1611"},
//              {"name": "head", "parent": "body", "shape": "circle", "center": [0, 1.2], "radius": 0.25,
//               "color": "#e3d4b9"},
//              {"name": "lamp", "shape": "polygon", "center": [0.4, 0.6], "points": [[0, 0], [0.2, 0], [0.1,
//              0.3]]}],
//    "clips": {"idle": {"length": 1.2, "keys": [{"t": 0, "part": "body", "scale": [1, 1]},
//                                               {"t": 0.6, "part": "body", "scale": [1.04, 0.96]},
//                                               {"t": 1.2, "part": "body", "scale": [1, 1]}]},
//              "die": {"length": 0.8, "keys": [{"t": 0, "alpha": 1}, {"t": 0.8, "alpha": 0, "rotation":
//              -80}]}}}
// Figure units have y up with the origin at the feet; a key without "part" moves the whole figure.
// Keys may set offset, scale, rotation (degrees), tint ("#RRGGBB") and alpha; unset ones hold.
bool ParseFigure(std::string_view json, FigureRecipe& out, std::string* error = nullptr);

// A clip being played on a track.
struct TrackEntry {
    std::string animation;
    bool loop = false;
    float time = 0;
    float length = 0;
    float timeScale = 1;
    bool complete = false;
    std::function<void(TrackEntry&)> onComplete;  // at the end of a one-shot, or of every loop
};

// Tracks of clips layered in track order (later tracks override the properties they key).
class FigureAnimator {
  public:
    FigureRecipePtr figure;
    float timeScale = 1;
    bool flipX = false;

    // Replaces the track's clip; none when the figure has no clip of that name (logged).
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    TrackEntry* Current(int track);
    void ClearTrack(int track);
    void ClearTracks();
    void Update(float dt);
    float AnimationDuration(std::string_view name) const { return figure ? figure->ClipLength(name) : 0; }

    // Pose of a part with every track applied, the whole-figure pose composed in.
    PartPose PoseOf(std::string_view part) const;
    // Draws the figure with its feet at world position, one figure unit = scale world units.
    void Draw(Renderer2D& r, const CameraView& view, Vec2 world, float scale = 1, Color tint = Color::White(),
              float alpha = 1) const;

  private:
    std::map<int, TrackEntry> tracks_;
};

}  // namespace engine
