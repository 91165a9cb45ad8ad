#pragma once
// The tourists' walk grid: marks per cell, the breadth-first path search over them and the
// isometric conversion between cells and world positions (tiles 1 wide, 0.5 high).
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json_record.hpp"

enum class GridBoolProperty : int {
    isHallPath = 0,
    isOutsidePath = 1,
    isGenericPoint = 2,
    isExhibits = 3,
    isHallFinishPtah = 4,
};
SM_JSON_ENUM_RANGE(GridBoolProperty, isHallPath, isHallFinishPtah)

struct GridCell3 {
    int x = 0, y = 0, z = 0;
    friend auto operator<=>(const GridCell3&, const GridCell3&) = default;
};

struct GridCoordinate {
    int x = 0;
    int y = 0;
    bool isTouristAttractions = false;  // authoring only
    SM_JSON_FIELDS(x, y, isTouristAttractions)
};

struct GridProperty {
    GridCoordinate gridCoordinate;
    GridBoolProperty gridBoolProperty = GridBoolProperty::isHallPath;
    bool gridBoolValue = false;
    SM_JSON_FIELDS(gridCoordinate, gridBoolProperty, gridBoolValue)
};

struct SO_GridProperties {
    int sceneName = 0;  // SceneName
    int gridWidth = 0;
    int gridHeight = 0;
    int originX = 0;
    int originY = 0;
    std::vector<GridProperty> gridPropertyList;

    // The ASCII form: an "origin X Y" line, then rows from the highest y down, columns from
    // originX. Marks: '.' hall, 'F' hall + finish, 'H' hall + outside (the hall entrance),
    // 'o' outside, 'S' outside + spawn, 'E' exhibit spot, anything else nothing.
    static std::optional<SO_GridProperties> FromAscii(std::string_view text, std::string* error = nullptr);
};

using GridMarks = std::map<GridCell3, std::set<GridBoolProperty>>;

struct WorldPoint {
    float x = 0, y = 0;
};

class PathFinder {
  public:
    // Up, down, left, right: the order every search tries.
    static constexpr GridCell3 Dirs[4] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};

    static bool IsWalkable(GridCell3 pos, const std::vector<GridBoolProperty>& walkable,
                           const GridMarks& grid);
    static std::set<GridCell3> FloodFill(GridCell3 start, const std::vector<GridBoolProperty>& walkable,
                                         const GridMarks& grid);
    static std::optional<std::vector<GridCell3>> FindPath(GridCell3 start, GridCell3 target,
                                                          const std::vector<GridBoolProperty>& walkable,
                                                          const GridMarks& grid);
    static std::vector<GridCell3> RebuildPath(GridCell3 start, GridCell3 end,
                                              const std::map<GridCell3, GridCell3>& from);
    static GridCell3 WorldToGrid(WorldPoint worldPos);
    static WorldPoint GridToWorld(GridCell3 gridPos);
};

// Marks of every row whose value is set.
GridMarks BuildGridDict(const SO_GridProperties& grid);

// Seconds until the next tourist: max(6 + 3·g, 0.4), g standard normal from u1, u2 in [0, 1).
float TouristSpawnGap(double u1, double u2);
