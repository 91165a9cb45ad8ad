#pragma once
// Fits the ruins camera's bounding shape to the generated map: on AfterMapLoadSucEvent the
// polygon of the object tagged "BoundsConfiner" becomes the map's cells plus one cell of margin,
// and the camera confiner of this rig takes it.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/types.hpp"
#include "engine/runtime/object.hpp"

// A closed polygon path in world units, the shape a camera confiner keeps the view in.
class BoundingShape2D : public engine::Component {
  public:
    std::vector<engine::Vec2> points;
    void SetPath(std::vector<engine::Vec2> path) { points = std::move(path); }
};

class SwitchConfineBoundingShape : public engine::Component {
  public:
    // Width and height in cells of the map now built; set by whoever holds the ruins generator.
    static inline std::function<std::optional<std::pair<int, int>>()> mapSizeProvider;

    void SwitchBoundingShape();

  protected:
    void OnEnable() override;
    void OnDisable() override;
};
