#pragma once
// The ruins of one run, built from a size and a seed. Every draw of the build comes from the
// seeded source in a fixed order, so a saved run is rebuilt cell for cell from its seed.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/base/dotnet_random.hpp"
#include "engine/base/json_record.hpp"

// A ruins cell (x, y).
struct Vector2Int {
    int x = 0;
    int y = 0;
    SM_JSON_FIELDS(x, y)
    friend bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

// Cell keys "x_y" (the caller-owned "used" sets and the protected cells).
using CellKeySet = std::unordered_set<std::string>;

inline std::string CellKey(int x, int y) {
    char buf[32];
    auto r = std::to_chars(buf, buf + 12, x);
    *r.ptr++ = '_';
    r = std::to_chars(r.ptr, buf + sizeof buf, y);
    return std::string(buf, r.ptr);
}
// Reads "x_y"; false for any other shape.
bool TryParseCellKey(std::string_view key, int& x, int& y);
inline std::string CellKey(const Vector2Int& c) { return CellKey(c.x, c.y); }

// Cell codes of the ruins grid.
namespace RuinsCell {
constexpr int Wall = 0;
constexpr int Floor = 1;
constexpr int Entrance = -1;
constexpr int Exit = 100;
constexpr int Void = 3;
constexpr bool IsWalkable(int code) { return code == Floor || code == Entrance || code == Exit; }
}  // namespace RuinsCell

struct Room {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool isEntrance = false;
    bool isExit = false;
    bool isBossRoom = false;

    Room() = default;
    Room(int x_, int y_, int w_, int h_, bool isBossRoom_)
        : x(x_), y(y_), w(w_), h(h_), isEntrance(false), isExit(false), isBossRoom(isBossRoom_) {}

    int CenterX() const { return x + w / 2; }
    int CenterY() const { return y + h / 2; }
    Vector2Int Center() const { return {CenterX(), CenterY()}; }
    bool Contains(int cx, int cy) const { return cx >= x && cx < x + w && cy >= y && cy < y + h; }
    // With padding 1 two rooms must keep at least two cells between them.
    bool Intersects(const Room& other, int padding) const {
        return x - padding < other.x + other.w + padding && other.x - padding < x + w + padding &&
               y - padding < other.y + other.h + padding && other.y - padding < y + h + padding;
    }
    friend bool operator==(const Room&, const Room&) = default;
};

// The cell codes, indexed (x, y).
class RuinsGrid {
  public:
    RuinsGrid() = default;
    RuinsGrid(int width, int height, int fill = 0)
        : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, fill) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Sizes along x (dimension 0) and y (dimension 1).
    int GetLength(int dimension) const { return dimension == 0 ? width_ : height_; }
    bool InBounds(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
    int& operator()(int x, int y) { return cells_[static_cast<size_t>(x) * height_ + y]; }
    int operator()(int x, int y) const { return cells_[static_cast<size_t>(x) * height_ + y]; }
    // The code, or `outside` for a cell off the grid.
    int Get(int x, int y, int outside = 0) const { return InBounds(x, y) ? (*this)(x, y) : outside; }
    friend bool operator==(const RuinsGrid&, const RuinsGrid&) = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<int> cells_;
};

// What a level sets on its generator before Generate.
struct DungeonSettings {
    int roomAttempts = 1000;
    int maxRooms = 12;
    int roomMinSize = 4;
    int roomMaxSize = 8;
    int exitQuantity = 1;
    int corridorWidth = 1;
};

class DungeonGenerator {
  public:
    // Sizes below 5 are raised to 5; a seed of -1 seeds from the clock.
    DungeonGenerator(int width, int height, int seed);

    int width = 5;
    int height = 5;
    int finalWidth = 0;
    int finalHeight = 0;
    RuinsGrid map;
    std::vector<Room> Rooms;
    Room bossRoom;
    int roomAttempts = 1000;
    int maxRooms = 12;
    int roomMinSize = 4;
    int roomMaxSize = 8;
    int corridorWidth = 1;
    int exitQuantity = 1;
    engine::DotNetRandom rng;
    Vector2Int entrance;
    std::optional<std::vector<Vector2Int>> exits;
    std::vector<Vector2Int> corridorMonsterPoints;
    CellKeySet ProtectedCells;

    void Configure(const DungeonSettings& settings);
    // Builds the whole ruins; call once per generator.
    void Generate();

    const RuinsGrid& GetMap() const { return map; }

    // A room cell not in used, preferring the first column and first row; rooms narrower or
    // lower than 3 fall back to the interior query. Draws from the shared random source.
    std::optional<Vector2Int> GetRandomFreeCellInRoom(const Room& room, const CellKeySet& used) const;
    // An interior cell (off the room's border) not in used.
    std::optional<Vector2Int> GetRandomAnyCell(const Room& room, const CellKeySet& used) const;
    // A void cell next to a wall in the rectangle; draws from the seeded source.
    std::optional<Vector2Int> GetRandomEyePosition(Vector2Int minCell, Vector2Int maxCell);
    // Keys of a shortest walkable path, both ends included; empty (and a warning) when none.
    CellKeySet FindPathBetween(Vector2Int start, Vector2Int end) const;
    // The same path as cells from end back to start (empty when none); no log line.
    std::vector<Vector2Int> FindPathCells(Vector2Int start, Vector2Int end) const;

    bool InBounds(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    bool IsInsideAnyRoom(int x, int y) const;
    void AddProtected(int x, int y);
    bool IsAdjacentToType(int x, int y, int code) const;

    // The steps of Generate, in order (PlaceRooms carves each room it keeps).
    void PlaceRooms();
    void CarveRoom(const Room& room);
    void ConnectRooms(const std::vector<Room>& rooms);
    void CreateCorridor(int x1, int y1, int x2, int y2);
    void CarveHorizontal(int xStart, int xEnd, int y);
    void CarveVertical(int yStart, int yEnd, int x);
    void SetEntranceExit(std::vector<Room>& rooms);
    void ProtectCorridorsAndNeighbors();
    void ExpandAndAddBossRoom();
    void MarkIsolatedWalls();

    // The boss strip's side chosen by the last Generate (0 high y, 1 low y, 2 low x, 3 high x);
    // -1 before the boss step.
    int BossSide() const { return bossSide_; }

  private:
    std::vector<Vector2Int> corridorPath_;  // cells of the corridor being dug
    int bossSide_ = -1;
};
