/*
 * Turns an ASCII drawing of the hall into marks per cell and answers walking questions over them.
 * FromAscii emits one row per mark, BuildGridDict gathers the set rows into a map keyed by cell,
 * and the searches look only at that map, so a cell absent from it cannot be entered. FindPath and
 * FloodFill share one breadth-first walk and differ in whether a target ends it; FindPath then has
 * the recorded predecessors turned into a route. The world conversion and the spawn gap are plain
 * arithmetic without state.
 */
#include "museum/hall/walk_grid.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <sstream>

namespace {

// z is forced to 0 because the keys made by BuildGridDict have z 0 and GridCell3 compares all
// three fields.
GridCell3 Add(GridCell3 a, GridCell3 b) { return {a.x + b.x, a.y + b.y, 0}; }

// One row carries one mark, so a cell with two marks takes two rows with the same coordinates. The
// value must be true, since BuildGridDict skips the other rows.
void AddMark(SO_GridProperties& g, int x, int y, GridBoolProperty p) {
    GridProperty row;
    row.gridCoordinate.x = x;
    row.gridCoordinate.y = y;
    row.gridBoolProperty = p;
    row.gridBoolValue = true;
    g.gridPropertyList.push_back(row);
}

// Breadth-first over walkable cells; stops early when target is found (then returns true).
bool Expand(GridCell3 start, const GridCell3* target, const std::vector<GridBoolProperty>& walkable,
            const GridMarks& grid, std::set<GridCell3>& visited, std::map<GridCell3, GridCell3>& from) {
    std::deque<GridCell3> queue{start};
    // The start is accepted without a walkability check; only the cells stepped into are tested.
    visited.insert(start);
    while (!queue.empty()) {
        const GridCell3 cur = queue.front();
        queue.pop_front();
        for (const GridCell3& d : PathFinder::Dirs) {
            const GridCell3 next = Add(cur, d);
            if (visited.contains(next) || !PathFinder::IsWalkable(next, walkable, grid)) continue;
            // Cells are marked visited when queued, not when taken out, so the first predecessor
            // found is kept. Breadth-first order makes that one lie on a shortest route.
            from[next] = cur;
            // The target's predecessor is already recorded here, which RebuildPath needs, but the
            // target itself is not added to visited.
            if (target && next == *target) return true;
            visited.insert(next);
            queue.push_back(next);
        }
    }
    return false;
}

}  // namespace

std::optional<SO_GridProperties> SO_GridProperties::FromAscii(std::string_view text, std::string* error) {
    std::vector<std::string> rows;
    SO_GridProperties g;
    bool haveOrigin = false;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // This also holds after the origin line: a row starting with '#' is dropped and does not
        // count towards the height.
        if (line.rfind("#", 0) == 0) continue;  // comment
        if (line.rfind("origin", 0) == 0) {
            std::istringstream o(line.substr(6));
            // If either number fails to parse, the flag is false and the rows that follow are
            // ignored.
            haveOrigin = static_cast<bool>(o >> g.originX >> g.originY);
            continue;
        }
        // A blank line between rows is kept, because it holds a y position; only blank rows at the
        // end are trimmed below.
        if (haveOrigin) rows.push_back(line);
    }
    while (!rows.empty() && rows.back().find_first_not_of(' ') == std::string::npos) rows.pop_back();
    if (!haveOrigin || rows.empty()) {
        if (error) *error = "walk grid needs an \"origin X Y\" line followed by rows";
        return std::nullopt;
    }
    g.gridHeight = static_cast<int>(rows.size());
    // Rows may differ in length. The longest sets the width, and the cells a short row lacks
    // simply get no marks.
    for (const auto& r : rows) g.gridWidth = std::max(g.gridWidth, static_cast<int>(r.size()));
    for (int row = 0; row < g.gridHeight; ++row) {
        // The first row is the highest: with originY 5 and 3 rows, row 0 gets y 7 and row 2 gets y
        // 5.
        const int y = g.originY + g.gridHeight - 1 - row;
        for (int col = 0; col < static_cast<int>(rows[row].size()); ++col) {
            const int x = g.originX + col;
            switch (rows[row][col]) {
                case '.':
                    AddMark(g, x, y, GridBoolProperty::isHallPath);
                    break;
                case 'F':
                    AddMark(g, x, y, GridBoolProperty::isHallPath);
                    AddMark(g, x, y, GridBoolProperty::isHallFinishPtah);
                    break;
                case 'H':
                    // With both marks the cell passes for a hall-only and for an outside-only
                    // list, so walkers of either kind can enter it.
                    AddMark(g, x, y, GridBoolProperty::isHallPath);
                    AddMark(g, x, y, GridBoolProperty::isOutsidePath);
                    break;
                case 'o':
                    AddMark(g, x, y, GridBoolProperty::isOutsidePath);
                    break;
                case 'S':
                    AddMark(g, x, y, GridBoolProperty::isOutsidePath);
                    AddMark(g, x, y, GridBoolProperty::isGenericPoint);
                    break;
                case 'E':
                    AddMark(g, x, y, GridBoolProperty::isExhibits);
                    break;
                default:
                    break;
            }
        }
    }
    return g;
}

// Repeated rows for a cell collapse in its set. A row with a false value adds nothing and does not
// cancel a true one.
GridMarks BuildGridDict(const SO_GridProperties& grid) {
    GridMarks marks;
    for (const auto& row : grid.gridPropertyList)
        if (row.gridBoolValue)
            marks[{row.gridCoordinate.x, row.gridCoordinate.y, 0}].insert(row.gridBoolProperty);
    return marks;
}

// One shared mark is enough. An empty walkable list makes every cell impassable.
bool PathFinder::IsWalkable(GridCell3 pos, const std::vector<GridBoolProperty>& walkable,
                            const GridMarks& grid) {
    auto it = grid.find(pos);
    if (it == grid.end()) return false;
    return std::any_of(walkable.begin(), walkable.end(),
                       [&](GridBoolProperty p) { return it->second.contains(p); });
}

// The result contains start even when start is not walkable; the predecessors are thrown away.
std::set<GridCell3> PathFinder::FloodFill(GridCell3 start, const std::vector<GridBoolProperty>& walkable,
                                          const GridMarks& grid) {
    std::set<GridCell3> visited;
    std::map<GridCell3, GridCell3> from;
    Expand(start, nullptr, walkable, grid, visited, from);
    return visited;
}

std::optional<std::vector<GridCell3>> PathFinder::FindPath(GridCell3 start, GridCell3 target,
                                                           const std::vector<GridBoolProperty>& walkable,
                                                           const GridMarks& grid) {
    // Standing on the target already gives a path of one cell, without asking whether that cell is
    // walkable.
    if (start == target) return std::vector<GridCell3>{start};
    std::set<GridCell3> visited;
    std::map<GridCell3, GridCell3> from;
    if (!Expand(start, &target, walkable, grid, visited, from)) return std::nullopt;
    return RebuildPath(start, target, from);
}

std::vector<GridCell3> PathFinder::RebuildPath(GridCell3 start, GridCell3 end,
                                               const std::map<GridCell3, GridCell3>& from) {
    std::vector<GridCell3> path{end};
    GridCell3 cur = end;
    // The chain runs from end to start, so the path is collected backwards and reversed
    // afterwards; both ends are included.
    while (cur != start) {
        auto it = from.find(cur);
        if (it == from.end()) break;  // broken chain: the part that exists
        cur = it->second;
        path.push_back(cur);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Inverse of GridToWorld, whose 0.25 offset puts the point mid-cell: cell (2, 1) gives (0.5, 1.0),
// and back 2.5 and 1.5 floor to (2, 1). Floor rather than a bare cast keeps negative positions
// right, as -0.5 must become -1, not 0.
GridCell3 PathFinder::WorldToGrid(WorldPoint p) {
    return {static_cast<int>(std::floor(p.x + 2 * p.y)), static_cast<int>(std::floor(2 * p.y - p.x)), 0};
}

WorldPoint PathFinder::GridToWorld(GridCell3 c) { return {(c.x - c.y) * 0.5f, (c.x + c.y) * 0.25f + 0.25f}; }

float TouristSpawnGap(double u1, double u2) {
    // Box-Muller transform. Taking 1 - u1 keeps the logarithm away from zero, since u1 may be 0
    // but not 1. With u1 = 0.9 and u2 = 0.5 the term is about -6.4, so the sum falls below zero
    // and the floor of 0.4 applies.
    const double g = std::cos(2 * std::numbers::pi * u2) * std::sqrt(-2 * std::log(1 - u1)) * 3;
    return std::max(static_cast<float>(6 + g), 0.4f);
}
