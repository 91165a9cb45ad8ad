/*
 * Builds a ruins grid from one random source and answers position queries on it afterwards.
 * Generate places rooms, joins them by corridors, marks entrance and exits, then grows the grid on
 * one side for the boss room and hollows out rock that borders nothing walkable. Map, rooms,
 * exits, monster points and protected keys share one coordinate system, so the growth step has to
 * shift them together. Layout draws come from rng in a fixed order, so adding, removing or moving
 * one changes the ruins a seed gives. The room cell pickers use the shared stream instead and
 * leave that order alone.
 */
#include "ruins/model/dungeon_generator.hpp"

#include <algorithm>
#include <chrono>
#include <climits>

#include "core/model/shared_random.hpp"
#include "engine/base/log.hpp"

namespace {

// From the shared stream while a run is seeded, so a scripted run rebuilds the same ruins.
int ClockSeed() {
    if (SharedRandom::IsSeeded()) return FreshRandom().Range(0, INT_MAX);
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // Keeps the low 31 bits, so the seed is a non-negative int however large the tick count is.
    return static_cast<int>(static_cast<unsigned long long>(ticks) & 0x7FFFFFFF);
}

// Side of the boss strip: how the grid grows and where the old cells move.
struct StripGrowth {
    // The grow values are added to the grid's size and dx, dy to each old cell. For the second row
    // the height rises by 15 and a cell at y 4 moves to y 19, which frees rows 0 to 14 for the
    // strip.
    int growW, growH, dx, dy;
};
constexpr StripGrowth kBossSides[4] = {
    {0, 15, 0, 0},   // strip at high y
    {0, 15, 0, 15},  // strip at low y
    {15, 0, 15, 0},  // strip at low x
    {15, 0, 0, 0},   // strip at high x
};
constexpr int kBossCorridorLength = 8;
constexpr int kBossRoomSize = 5;

std::string CellText(Vector2Int c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

}  // namespace

// Accepts exactly two whole numbers around the first underscore: "12_7" gives 12 and 7, while
// "12_", "_7" and "1_2_3" fail. On failure x or y may already have been written, so use them just
// after a true result.
bool TryParseCellKey(std::string_view key, int& x, int& y) {
    const auto sep = key.find('_');
    if (sep == std::string_view::npos) return false;
    const char* end = key.data() + key.size();
    auto rx = std::from_chars(key.data(), key.data() + sep, x);
    if (rx.ec != std::errc() || rx.ptr != key.data() + sep) return false;
    auto ry = std::from_chars(key.data() + sep + 1, end, y);
    return ry.ec == std::errc() && ry.ptr == end;
}

// The map is sized from the clamped members, not the parameters, so width and height must be
// declared before map in the class. A seed of -1 asks for a fresh one and therefore cannot be used
// as a seed itself.
DungeonGenerator::DungeonGenerator(int width_, int height_, int seed)
    : width(std::max(5, width_)),
      height(std::max(5, height_)),
      map(width, height, RuinsCell::Wall),
      rng(seed == -1 ? ClockSeed() : seed) {}

void DungeonGenerator::Configure(const DungeonSettings& s) {
    roomAttempts = s.roomAttempts;
    maxRooms = s.maxRooms;
    roomMinSize = s.roomMinSize;
    roomMaxSize = s.roomMaxSize;
    exitQuantity = s.exitQuantity;
    corridorWidth = s.corridorWidth;
}

// The growth step writes the larger size back to width and height, so each repeated call that
// places a room adds another 15: a 40 by 40 grid may become 40 by 55 and then 40 by 70.
void DungeonGenerator::Generate() {
    // 1. Clear. A repeated call starts over on the current size with the source where it is.
    map = RuinsGrid(width, height, RuinsCell::Wall);
    Rooms.clear();
    corridorMonsterPoints.clear();
    exits.reset();
    ProtectedCells.clear();
    entrance = {};
    bossRoom = {};
    finalWidth = finalHeight = 0;
    bossSide_ = -1;

    PlaceRooms();

    // 3. Nothing to connect: solid rock, no entrance, exit or boss room.
    if (Rooms.empty()) return;

    ConnectRooms(Rooms);
    // Must follow the corridors: they run from centre to centre and write plain floor, which would
    // wipe out the entrance and exit marks standing on those centres.
    if (Rooms.size() >= 2) SetEntranceExit(Rooms);
    // Works on the old coordinates and so belongs before the growth, which moves the keys. After
    // it, the boss corridor would be found here too and get its neighbours protected.
    ProtectCorridorsAndNeighbors();
    ExpandAndAddBossRoom();
    // Runs after the growth so that the unused part of the new strip is hollowed out and the walls
    // round the boss room and its corridor are kept.
    MarkIsolatedWalls();

    // With a single room exits stays unset, and with an exit quantity of 0 it is set but empty;
    // both leave a map that has a boss room but no protected route.
    if (!exits || exits->empty()) return;
    // Just the route to the first exit is protected. The entrance and exit cells are added
    // separately below because the path comes back empty when no way is found.
    for (const auto& key : FindPathBetween(entrance, (*exits)[0])) ProtectedCells.insert(key);
    ProtectedCells.insert(CellKey(entrance));
    for (const auto& e : *exits) ProtectedCells.insert(CellKey(e));
}

void DungeonGenerator::PlaceRooms() {
    // Four draws per attempt, accepted or not.
    for (int attempt = 0; attempt < roomAttempts && static_cast<int>(Rooms.size()) < maxRooms; ++attempt) {
        const int w = rng.Next(roomMinSize, roomMaxSize + 1);
        const int h = rng.Next(roomMinSize, roomMaxSize + 1);
        // Leaves wall on both sides: with width 40 and w 6, x lies in 1 to 32, so the room ends at
        // column 37 at the latest. A room too wide for the grid starts at 1 and is clipped when
        // carved.
        const int x = rng.Next(1, std::max(1, width - w - 2) + 1);
        const int y = rng.Next(1, std::max(1, height - h - 2) + 1);
        Room room(x, y, w, h, false);
        const bool overlaps =
            std::any_of(Rooms.begin(), Rooms.end(), [&](const Room& r) { return room.Intersects(r, 1); });
        if (overlaps) continue;
        Rooms.push_back(room);
        CarveRoom(room);
    }
}

void DungeonGenerator::CarveRoom(const Room& room) {
    for (int x = room.x; x < room.x + room.w; ++x)
        for (int y = room.y; y < room.y + room.h; ++y)
            if (map.InBounds(x, y)) map(x, y) = RuinsCell::Floor;
}

// Grows one connected group from room 0. Each round joins the closest pair of a connected and an
// unconnected room, by squared centre distance, so n rooms get n - 1 corridors and each can be
// reached.
void DungeonGenerator::ConnectRooms(const std::vector<Room>& rooms) {
    if (rooms.empty()) return;
    std::vector<size_t> connected{0};
    std::vector<size_t> unconnected;
    for (size_t i = 1; i < rooms.size(); ++i) unconnected.push_back(i);
    while (!unconnected.empty()) {
        long long best = LLONG_MAX;
        size_t bestA = 0, bestB = 0;  // bestB indexes unconnected
        for (size_t a : connected) {
            for (size_t bi = 0; bi < unconnected.size(); ++bi) {
                const Room& ra = rooms[a];
                const Room& rb = rooms[unconnected[bi]];
                const long long dx = ra.CenterX() - rb.CenterX();
                const long long dy = ra.CenterY() - rb.CenterY();
                const long long d = dx * dx + dy * dy;
                // Strictly less, so the first pair found wins a tie and the result does not depend
                // on anything but room order.
                if (d < best) {
                    best = d;
                    bestA = a;
                    bestB = bi;
                }
            }
        }
        // bestB is a position in unconnected, so the room index has to be read before the erase
        // below: with {1, 2, 3} left and bestB 1, the room is 2.
        const size_t b = unconnected[bestB];
        CreateCorridor(rooms[bestA].CenterX(), rooms[bestA].CenterY(), rooms[b].CenterX(),
                       rooms[b].CenterY());
        connected.push_back(b);
        unconnected.erase(unconnected.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

// Carves an L between two centres, the draw choosing which leg comes first. From (3, 4) to (9, 8),
// a 1 goes along column 3 to row 8 and then across; a 0 goes across row 4 first. Both carvers
// append to corridorPath_, which is cleared here so that the monster point comes from this
// corridor alone.
void DungeonGenerator::CreateCorridor(int x1, int y1, int x2, int y2) {
    corridorPath_.clear();
    if (rng.Next(2) == 1) {
        CarveVertical(y1, y2, x1);
        CarveHorizontal(x1, x2, y2);
    } else {
        CarveHorizontal(x1, x2, y1);
        CarveVertical(y1, y2, x2);
    }

    // A monster stands where the corridor is a one-cell passage between solid cells.
    constexpr int kOutside = INT_MIN;
    std::vector<Vector2Int> candidates;
    // The path also holds cells that were already floor, such as those inside rooms, and lists
    // each leg by rising coordinate rather than in walking order. The test below sorts out the
    // unsuitable ones.
    for (size_t i = 1; i + 1 < corridorPath_.size(); ++i) {
        const auto [x, y] = corridorPath_[i];
        // Judged on the map as it is now, so a later corridor may still open one of these sides.
        // Straight stretches of corridors two or more cells wide fail both tests, because a
        // neighbour across is floor as well.
        const bool vertical = map.Get(x, y + 1, kOutside) == 0 && map.Get(x, y - 1, kOutside) == 0;
        const bool horizontal = map.Get(x - 1, y, kOutside) == 0 && map.Get(x + 1, y, kOutside) == 0;
        if (vertical || horizontal) candidates.push_back(corridorPath_[i]);
    }
    if (!candidates.empty())
        corridorMonsterPoints.push_back(
            candidates[static_cast<size_t>(rng.Next(0, static_cast<int>(candidates.size())))]);
}

// The extra width goes towards higher y, so y is the lowest row of the corridor and not its
// middle; CarveVertical widens towards higher x in the same way. Cells off the grid are neither
// carved nor recorded.
void DungeonGenerator::CarveHorizontal(int xStart, int xEnd, int y) {
    for (int x = std::min(xStart, xEnd); x <= std::max(xStart, xEnd); ++x) {
        for (int j = 0; j < corridorWidth; ++j) {
            if (!map.InBounds(x, y + j)) continue;
            map(x, y + j) = RuinsCell::Floor;
            corridorPath_.push_back({x, y + j});
        }
    }
}

void DungeonGenerator::CarveVertical(int yStart, int yEnd, int x) {
    for (int y = std::min(yStart, yEnd); y <= std::max(yStart, yEnd); ++y) {
        for (int j = 0; j < corridorWidth; ++j) {
            if (!map.InBounds(x + j, y)) continue;
            map(x + j, y) = RuinsCell::Floor;
            corridorPath_.push_back({x + j, y});
        }
    }
}

void DungeonGenerator::SetEntranceExit(std::vector<Room>& rooms) {
    if (rooms.size() < 2) return;
    rooms[0].isEntrance = true;
    entrance = rooms[0].Center();
    // A room wider than a tiny grid can have its centre off the grid: only real cells are marked.
    if (map.InBounds(entrance.x, entrance.y)) map(entrance.x, entrance.y) = RuinsCell::Entrance;

    std::vector<size_t> candidates;
    for (size_t i = 1; i < rooms.size(); ++i)
        if (!rooms[i].isBossRoom) candidates.push_back(i);
    // A shuffle from the back, one draw per step, so four candidates use three draws. The first k
    // entries then serve as a random choice without repeats.
    for (int n = static_cast<int>(candidates.size()); n >= 2; --n) {
        const int j = rng.Next(0, n);
        std::swap(candidates[static_cast<size_t>(j)], candidates[static_cast<size_t>(n - 1)]);
    }
    // The wish is cut to what exists: 5 exits with 3 candidates give 3, and a negative quantity
    // gives none.
    const size_t k = static_cast<size_t>(std::clamp(exitQuantity, 0, static_cast<int>(candidates.size())));
    exits.emplace();
    for (size_t i = 0; i < k; ++i) {
        Room& room = rooms[candidates[i]];
        room.isExit = true;
        exits->push_back(room.Center());
        if (map.InBounds(room.CenterX(), room.CenterY()))
            map(room.CenterX(), room.CenterY()) = RuinsCell::Exit;
    }
}

// Protects each floor cell lying outside all rooms together with its four direct neighbours.
// Corridor cells inside a room are not protected for themselves, but a room cell touching the
// corridor's mouth is, which keeps doorways in the set.
void DungeonGenerator::ProtectCorridorsAndNeighbors() {
    // Marks first, keys once per cell: corridor neighbours overlap a lot.
    const int w = map.Width(), h = map.Height();
    std::vector<unsigned char> inRoom(static_cast<size_t>(w) * h, 0), mark(static_cast<size_t>(w) * h, 0);
    for (const Room& r : Rooms)
        for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); ++x)
            for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
                inRoom[static_cast<size_t>(x) * h + y] = 1;
    auto protect = [&](int x, int y) {
        if (map.InBounds(x, y)) mark[static_cast<size_t>(x) * h + y] = 1;
    };
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            if (map(x, y) != RuinsCell::Floor || inRoom[static_cast<size_t>(x) * h + y]) continue;
            protect(x, y);
            protect(x + 1, y);
            protect(x - 1, y);
            protect(x, y + 1);
            protect(x, y - 1);
        }
    }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (mark[static_cast<size_t>(x) * h + y]) ProtectedCells.insert(CellKey(x, y));
}

// Copies the map into a larger grid, shifts everything that stores a position, then digs a
// corridor from the nearest room to a new boss room. Any position added to the generator before
// this step needs the same shift, or it will point at the wrong cell whenever the strip lies on
// the low side.
void DungeonGenerator::ExpandAndAddBossRoom() {
    const int side = rng.Next(4);
    bossSide_ = side;
    const StripGrowth& s = kBossSides[side];
    const int newW = width + s.growW;
    const int newH = height + s.growH;

    RuinsGrid grown(newW, newH, RuinsCell::Wall);
    for (int x = 0; x < map.Width(); ++x)
        for (int y = 0; y < map.Height(); ++y) grown(x + s.dx, y + s.dy) = map(x, y);
    for (auto& r : Rooms) {
        r.x += s.dx;
        r.y += s.dy;
    }
    for (auto& p : corridorMonsterPoints) {
        p.x += s.dx;
        p.y += s.dy;
    }
    if (exits)
        for (auto& e : *exits) {
            e.x += s.dx;
            e.y += s.dy;
        }
    entrance.x += s.dx;
    entrance.y += s.dy;

    // The keys are text holding the coordinates, so each is parsed, moved and written anew into a
    // second set that replaces the old one at the end.
    CellKeySet protectedCells;
    protectedCells.reserve(ProtectedCells.size() + kBossCorridorLength);
    for (const auto& key : ProtectedCells) {
        int x = 0, y = 0;
        // A key not of the form "x_y" names no cell; it cannot move with the grid.
        if (TryParseCellKey(key, x, y)) protectedCells.insert(CellKey(x + s.dx, y + s.dy));
    }

    // The anchor is the room nearest the new strip; ties keep the earliest room.
    size_t anchor = 0;
    for (size_t i = 1; i < Rooms.size(); ++i) {
        const Room& r = Rooms[i];
        const Room& a = Rooms[anchor];
        const bool better = (side == 0 && r.y + r.h > a.y + a.h) || (side == 1 && r.y < a.y) ||
                            (side == 2 && r.x < a.x) || (side == 3 && r.x + r.w > a.x + a.w);
        if (better) anchor = i;
    }
    const Room& a = Rooms[anchor];
    int sx = 0, sy = 0, ex = 0, ey = 0, bx = 0, by = 0;
    // s is the first corridor cell outside the anchor, e the step and b the boss room's low
    // corner. For side 0 with the anchor at y 20, height 6 and centre x 10, the corridor fills y
    // 26 to 33 and the room x 8 to 12, y 34 to 38. The 8, 12 and 2 follow from corridor length 8
    // and room size 5, so they must change along with those constants.
    switch (side) {
        case 0:
            sx = a.CenterX(), sy = a.y + a.h, ey = 1;
            bx = sx - 2, by = sy + 8;
            break;
        case 1:
            sx = a.CenterX(), sy = a.y - 1, ey = -1;
            bx = sx - 2, by = sy - 12;
            break;
        case 2:
            sx = a.x - 1, sy = a.CenterY(), ex = -1;
            bx = sx - 12, by = sy - 2;
            break;
        default:
            sx = a.x + a.w, sy = a.CenterY(), ex = 1;
            bx = sx + 8, by = sy - 2;
            break;
    }
    // This corridor is one cell wide whatever corridorWidth says, and just its own cells are
    // protected, not their neighbours.
    for (int i = 0; i < kBossCorridorLength; ++i) {
        const int cx = sx + i * ex, cy = sy + i * ey;
        if (!grown.InBounds(cx, cy)) continue;
        grown(cx, cy) = RuinsCell::Floor;
        protectedCells.insert(CellKey(cx, cy));
    }

    auto clamp = [](int v, int upper) {
        if (v < 1) return 1;
        if (v > upper) return upper;
        return v;
    };
    // Keeps a border of at least one cell: with a new width of 55 the room starts at 49 at most
    // and ends at 53, leaving column 54 untouched.
    bx = clamp(bx, newW - (kBossRoomSize + 1));
    by = clamp(by, newH - (kBossRoomSize + 1));
    Room boss(bx, by, kBossRoomSize, kBossRoomSize, true);
    for (int x = boss.x; x < boss.x + boss.w; ++x)
        for (int y = boss.y; y < boss.y + boss.h; ++y)
            if (grown.InBounds(x, y)) grown(x, y) = RuinsCell::Floor;

    map = std::move(grown);
    bossRoom = boss;
    width = finalWidth = newW;
    height = finalHeight = newH;
    // Added after the anchor search, so the boss room cannot become its own anchor and earlier
    // room indices stay valid. The push may move the storage, so the reference a must not be used
    // from here on.
    Rooms.push_back(boss);
    ProtectedCells = std::move(protectedCells);
}

// Turns walls with no walkable cell among their eight neighbours into Void, which leaves a shell
// of wall around the open cells. The flags are gathered beforehand, so the changes made on the way
// do not affect later cells.
void DungeonGenerator::MarkIsolatedWalls() {
    const int w = map.Width(), h = map.Height();
    // Walkable flags with a one-cell frame, so every cell has eight neighbours to read.
    const int ph = h + 2;
    std::vector<unsigned char> walk(static_cast<size_t>(w + 2) * ph, 0);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            walk[static_cast<size_t>(x + 1) * ph + y + 1] = RuinsCell::IsWalkable(map(x, y));
    for (int x = 0; x < w; ++x) {
        // The frame shifts indices by one: row x of walk holds map column x - 1, and left[y] is
        // the flag of the cell at (x - 1, y - 1).
        const unsigned char* left = &walk[static_cast<size_t>(x) * ph];
        const unsigned char* mid = left + ph;
        const unsigned char* right = mid + ph;
        for (int y = 0; y < h; ++y) {
            if (map(x, y) != RuinsCell::Wall) continue;
            const int around = left[y] + left[y + 1] + left[y + 2] + mid[y] + mid[y + 2] + right[y] +
                               right[y + 1] + right[y + 2];
            if (around == 0) map(x, y) = RuinsCell::Void;
        }
    }
}

bool DungeonGenerator::IsInsideAnyRoom(int x, int y) const {
    return std::any_of(Rooms.begin(), Rooms.end(), [&](const Room& r) { return r.Contains(x, y); });
}

void DungeonGenerator::AddProtected(int x, int y) {
    if (InBounds(x, y)) ProtectedCells.insert(CellKey(x, y));
}

// Looks at the four direct neighbours, not the diagonals. The final sizes are 0 until the grid has
// been grown, so before that, or when no room was placed, the answer is false.
bool DungeonGenerator::IsAdjacentToType(int x, int y, int code) const {
    const int nx[4] = {x, x, x + 1, x - 1};
    const int ny[4] = {y + 1, y - 1, y, y};
    for (int i = 0; i < 4; ++i) {
        if (nx[i] < 0 || ny[i] < 0 || nx[i] >= finalWidth || ny[i] >= finalHeight) continue;
        if (map.InBounds(nx[i], ny[i]) && map(nx[i], ny[i]) == code) return true;
    }
    return false;
}

// A breadth-first search over the four directions, so the path found is a shortest one. It is
// listed from end back to start, both included, and is empty if there is none. Equal start and end
// give that one cell.
std::vector<Vector2Int> DungeonGenerator::FindPathCells(Vector2Int start, Vector2Int end) const {
    if (!map.InBounds(start.x, start.y) || !map.InBounds(end.x, end.y)) return {};
    const int h = map.Height();
    auto index = [h](int x, int y) { return x * h + y; };
    std::vector<int> parent(static_cast<size_t>(map.Width()) * h, -2);  // -2 unvisited, -1 start
    std::vector<Vector2Int> queue{start};
    parent[static_cast<size_t>(index(start.x, start.y))] = -1;
    for (size_t head = 0; head < queue.size(); ++head) {
        const Vector2Int c = queue[head];
        if (c == end) {
            std::vector<Vector2Int> path;
            // Undoes the index x * h + y: with h 10, the cell (3, 4) is 34, and 34 / 10 and 34 %
            // 10 give 3 and 4 back. The start's parent of -1 ends the walk.
            for (int i = index(end.x, end.y); i >= 0; i = parent[static_cast<size_t>(i)])
                path.push_back({i / h, i % h});
            return path;
        }
        const Vector2Int next[4] = {{c.x, c.y + 1}, {c.x, c.y - 1}, {c.x + 1, c.y}, {c.x - 1, c.y}};
        for (const auto& n : next) {
            if (!map.InBounds(n.x, n.y)) continue;
            int& p = parent[static_cast<size_t>(index(n.x, n.y))];
            if (p != -2) continue;
            // Steps go over plain floor, with the end as the one exception because it carries an
            // exit mark. Another exit in the way is therefore walked around.
            if (map(n.x, n.y) != RuinsCell::Floor && !(n == end)) continue;
            p = index(c.x, c.y);
            queue.push_back(n);
        }
    }
    return {};
}

CellKeySet DungeonGenerator::FindPathBetween(Vector2Int start, Vector2Int end) const {
    // Tested here as well so that positions off the grid return quietly, while the warning below
    // is kept for real cells with no route between them.
    if (!map.InBounds(start.x, start.y) || !map.InBounds(end.x, end.y)) return {};
    const auto cells = FindPathCells(start, end);
    if (cells.empty()) {
        engine::Log::Warning("未找到从 " + CellText(start) + " 到 " + CellText(end) +
                             " 的路径！入口/出口可能被墙包围。");
        return {};
    }
    CellKeySet keys;
    keys.reserve(cells.size());
    for (const auto& c : cells) keys.insert(CellKey(c));
    return keys;
}

// Prefers free cells in the room's lowest column and lowest row, and falls back on the others when
// those are all used. In a 4 by 3 room that is 6 preferred cells and 6 others. It goes by the used
// set alone and does not look at the map.
std::optional<Vector2Int> DungeonGenerator::GetRandomFreeCellInRoom(const Room& room,
                                                                    const CellKeySet& used) const {
    if (room.w < 3 || room.h < 3) return GetRandomAnyCell(room, used);
    std::vector<Vector2Int> edge, rest;
    for (int x = room.x; x < room.x + room.w; ++x) {
        for (int y = room.y; y < room.y + room.h; ++y) {
            if (used.contains(CellKey(x, y))) continue;
            (x == room.x || y == room.y ? edge : rest).push_back({x, y});
        }
    }
    const auto& pool = !edge.empty() ? edge : rest;
    if (pool.empty()) return std::nullopt;
    return pool[static_cast<size_t>(SharedRandom::Range(0, static_cast<int>(pool.size())))];
}

// Leaves out the outermost ring, so a 5 by 4 room offers 3 by 2 cells; returns nothing once they
// are all used.
std::optional<Vector2Int> DungeonGenerator::GetRandomAnyCell(const Room& room, const CellKeySet& used) const {
    std::vector<Vector2Int> cells;
    for (int x = room.x + 1; x <= room.x + room.w - 2; ++x)
        for (int y = room.y + 1; y <= room.y + room.h - 2; ++y)
            if (!used.contains(CellKey(x, y))) cells.push_back({x, y});
    if (cells.empty()) return std::nullopt;
    return cells[static_cast<size_t>(SharedRandom::Range(0, static_cast<int>(cells.size())))];
}

// Picks a Void cell directly beside a wall, which is just behind the shell MarkIsolatedWalls
// leaves. Both corners count as inside and are cut to the grid, so a minimum of -3 starts at 0. It
// draws from rng, so a call moves the generator's own sequence on, except when no cell qualifies.
std::optional<Vector2Int> DungeonGenerator::GetRandomEyePosition(Vector2Int minCell, Vector2Int maxCell) {
    std::vector<Vector2Int> cells;
    const int x1 = std::min({finalWidth - 1, maxCell.x, map.Width() - 1});
    const int y1 = std::min({finalHeight - 1, maxCell.y, map.Height() - 1});
    for (int x = std::max(0, minCell.x); x <= x1; ++x)
        for (int y = std::max(0, minCell.y); y <= y1; ++y)
            if (map(x, y) == RuinsCell::Void && IsAdjacentToType(x, y, RuinsCell::Wall))
                cells.push_back({x, y});
    if (cells.empty()) return std::nullopt;
    return cells[static_cast<size_t>(rng.Next(static_cast<int>(cells.size())))];
}
