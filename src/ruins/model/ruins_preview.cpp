/*
 * Writes generated ruins as text: RuinsAscii gives a character picture, RuinsJson a document with
 * the grid, rooms, points and optional tile layers. The outer JSON layout is put together by hand,
 * which keeps each grid row and each room on its own line, while engine::Json formats the small
 * values inside. Commas and brackets between the parts therefore have to be kept matched here.
 */
#include "ruins/model/ruins_preview.hpp"

#include <algorithm>
#include <vector>

#include "engine/base/json_record.hpp"

namespace {

char CellChar(int code) {
    switch (code) {
        case RuinsCell::Wall:
            return '#';
        case RuinsCell::Floor:
            return '.';
        case RuinsCell::Entrance:
            return 'E';
        case RuinsCell::Exit:
            return 'X';
        case RuinsCell::Void:
            return ' ';
        default:
            // An unknown code still takes one character, so the columns stay aligned.
            return '?';
    }
}

engine::Json CellJson(const Vector2Int& c) { return engine::Json::array({c.x, c.y}); }

// "key": [\n  [row0],\n  [row1]\n] with rows y = 0 upward.
template <class CellAt>
void AppendRows(std::string& out, const char* key, int width, int height, CellAt cellAt) {
    out += "  \"";
    out += key;
    out += "\": [";
    for (int y = 0; y < height; ++y) {
        // The separator goes before each row except the first, so no comma trails the last one.
        out += y == 0 ? "\n    [" : ",\n    [";
        for (int x = 0; x < width; ++x) {
            if (x) out += ',';
            out += std::to_string(cellAt(x, y));
        }
        out += ']';
    }
    // With no rows the list closes on the same line as [].
    out += height > 0 ? "\n  ]" : "]";
}

}  // namespace

std::string RuinsAscii(const DungeonGenerator& g) {
    const RuinsGrid& map = g.GetMap();
    std::string out;
    // The extra column is the line break that ends each row.
    out.reserve(static_cast<size_t>(map.Width() + 1) * map.Height());
    // The highest y is printed first, so y points up in the picture. RuinsJson lists y = 0 first,
    // so its rows run the other way.
    for (int y = map.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < map.Width(); ++x) out += CellChar(map(x, y));
        out += '\n';
    }
    return out;
}

std::string RuinsJson(const DungeonGenerator& g, const std::optional<TileVariants>& tiles) {
    const RuinsGrid& map = g.GetMap();
    std::string out = "{\n";
    out += "  \"width\": " + std::to_string(map.Width()) + ",\n";
    out += "  \"height\": " + std::to_string(map.Height()) + ",\n";
    AppendRows(out, "grid", map.Width(), map.Height(), [&](int x, int y) { return map(x, y); });
    out += ",\n";

    engine::Json rooms = engine::Json::array();
    for (const Room& r : g.Rooms)
        rooms.push_back({{"x", r.x},
                         {"y", r.y},
                         {"w", r.w},
                         {"h", r.h},
                         {"isEntrance", r.isEntrance},
                         {"isExit", r.isExit},
                         {"isBossRoom", r.isBossRoom}});
    out += "  \"rooms\": [";
    for (size_t i = 0; i < rooms.size(); ++i) out += (i ? ",\n    " : "\n    ") + rooms[i].dump();
    out += rooms.empty() ? "],\n" : "\n  ],\n";

    out += "  \"entrance\": " + CellJson(g.entrance).dump() + ",\n";
    engine::Json exits = engine::Json::array();
    // Exits that were never set and an empty list both come out as [].
    if (g.exits)
        for (const auto& e : *g.exits) exits.push_back(CellJson(e));
    out += "  \"exits\": " + exits.dump() + ",\n";
    engine::Json points = engine::Json::array();
    for (const auto& p : g.corridorMonsterPoints) points.push_back(CellJson(p));
    out += "  \"corridorMonsterPoints\": " + points.dump() + ",\n";

    std::vector<std::string> keys(g.ProtectedCells.begin(), g.ProtectedCells.end());
    // The set has no fixed order, so sorting makes equal ruins give equal text. The order is that
    // of strings: "10_2" comes before "2_5".
    std::sort(keys.begin(), keys.end());
    // No comma follows yet, because this is the last entry when there are no tile layers; each
    // layer brings its own comma in front.
    out += "  \"protectedCells\": " + engine::Json(keys).dump();

    if (tiles) {
        out += ",\n";
        AppendRows(out, "roadTiles", tiles->width, tiles->height,
                   [&](int x, int y) { return tiles->Road(x, y); });
        out += ",\n";
        AppendRows(out, "wallTiles", tiles->width, tiles->height,
                   [&](int x, int y) { return tiles->Wall(x, y); });
    }
    out += "\n}\n";
    return out;
}
