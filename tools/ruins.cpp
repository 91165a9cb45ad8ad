// seal-museum-tool ruins: generate one ruins map and print it.
//   ruins --width W --height H --seed S [--room-attempts N] [--max-rooms N] [--room-min N]
//         [--room-max N] [--exits N] [--json] [--road-tiles N --wall-tiles N]
//   ruins --map CODE --level CODE --seed S [--tables DIR] [--json] [--road-tiles N --wall-tiles N]
// The picture or JSON goes to stdout, messages to stderr.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/config_manager.hpp"
#include "ruins/model/dungeon_generator.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/model/ruins_preview.hpp"
#include "ruins/model/tile_variants.hpp"
#include "tool_command.hpp"

namespace {

// Builds one dungeon from command-line numbers and prints it as a picture or as JSON. RunRuins
// gathers the integer options in a map, rejects bad combinations and ranges, and only then fills a
// generator, either from given sizes or through GameInfo from a configured map level. From there
// both ways share the same path: optional tile variants are painted from the same seed, and the
// result is printed.
int Usage() {
    std::fprintf(
        stderr,
        "用法: seal-museum-tool ruins --width W --height H --seed S [--room-attempts N] [--max-rooms N]\n"
        "                             [--room-min N] [--room-max N] [--exits N]\n"
        "      seal-museum-tool ruins --map CODE --level CODE --seed S [--tables DIR]\n"
        "公共选项: --json  以 JSON 输出；--road-tiles N --wall-tiles N  同时输出每格的地砖变体\n");
    return 2;
}

// The whole text must be a number. "12x" stops at the x and is refused, as are empty text, a
// leading plus sign and values too large for an int; "-5" is accepted, so ranges are checked
// later.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void PrintTileRows(const char* title, const TileVariants& t, bool road) {
    std::string out = std::string(title) + ":\n";
    // Starts at the highest y, so y grows upwards on the page. A cell with no variant of the asked
    // kind prints as -1.
    for (int y = t.height - 1; y >= 0; --y) {
        for (int x = 0; x < t.width; ++x) {
            const int v = road ? t.Road(x, y) : t.Wall(x, y);
            char cell[16];
            std::snprintf(cell, sizeof cell, "%3d", v);
            out += cell;
        }
        out += '\n';
    }
    Print(out);
}

int RunRuins(const std::vector<std::string>& args) {
    static const std::vector<std::string> intOptions = {
        "--width",    "--height", "--seed", "--room-attempts", "--max-rooms",  "--room-min",
        "--room-max", "--exits",  "--map",  "--level",         "--road-tiles", "--wall-tiles"};
    std::map<std::string, int> ints;
    std::string tablesDir;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
            continue;
        }
        // The comma prints the usage text but returns 0, as asking for help is no error.
        if (a == "--help" || a == "-h") return Usage(), 0;
        const bool isInt = std::find(intOptions.begin(), intOptions.end(), a) != intOptions.end();
        // An unknown option and a known one with its value missing both end here.
        if ((!isInt && a != "--tables") || i + 1 >= args.size()) {
            std::fprintf(stderr, "无法识别的参数: %s\n", a.c_str());
            return Usage();
        }
        const std::string& value = args[++i];
        if (a == "--tables") {
            tablesDir = value;
            continue;
        }
        const auto n = ParseInt(value);
        if (!n) {
            std::fprintf(stderr, "%s 需要一个整数，收到: %s\n", a.c_str(), value.c_str());
            return Usage();
        }
        // An option given twice keeps its last value.
        ints[a] = *n;
    }
    // Asks without inserting. Indexing ints with an option that wasn't given would add it as 0,
    // and it would count as given from then on, so check with this before reading.
    auto has = [&](const char* k) { return ints.contains(k); };
    if (!has("--seed")) {
        std::fprintf(stderr, "缺少 --seed\n");
        return Usage();
    }
    if (has("--road-tiles") != has("--wall-tiles")) {
        std::fprintf(stderr, "--road-tiles 与 --wall-tiles 需同时给出\n");
        return Usage();
    }
    if ((has("--road-tiles") && ints["--road-tiles"] < 0) ||
        (has("--wall-tiles") && ints["--wall-tiles"] < 0)) {
        std::fprintf(stderr, "地砖变体数量不能为负数\n");
        return Usage();
    }
    const bool byMap = has("--map") || has("--level");
    const bool bySize = has("--width") || has("--height");
    // Equal flags mean neither way was chosen or both were: "--width 30 --map 1" makes both true
    // and is refused. The other two clauses catch half a pair, such as --map without --level.
    if (byMap == bySize || (byMap && !(has("--map") && has("--level"))) ||
        (bySize && !(has("--width") && has("--height")))) {
        std::fprintf(stderr, "请给出 --width 与 --height，或 --map 与 --level（二选一）\n");
        return Usage();
    }

    // Beyond these a preview is a typo, not a map: refused before the grid is allocated, and the
    // generator's arithmetic on them stays far inside an int, and its run within seconds.
    struct Bound {
        const char* option;
        int min, max;
    };
    // Both limits are inclusive, so the largest grid is 2000 x 2000 = 4,000,000 cells. The first
    // entry names Bound so that the list's type can be deduced; the others may then use bare
    // braces.
    for (const Bound& b : {Bound{"--width", 1, 2000},
                           {"--height", 1, 2000},
                           {"--room-attempts", 0, 10000},
                           {"--max-rooms", 0, 500},
                           {"--room-min", 1, 200},
                           {"--room-max", 1, 200},
                           {"--exits", 0, 100},
                           {"--road-tiles", 0, 1000},
                           {"--wall-tiles", 0, 1000}}) {
        if (has(b.option) && (ints[b.option] < b.min || ints[b.option] > b.max)) {
            std::fprintf(stderr, "%s 需要 %d 到 %d 之间的整数，收到: %d\n", b.option, b.min, b.max,
                         ints[b.option]);
            return Usage();
        }
    }
    const int seed = ints["--seed"];
    // Starts empty because the two branches below build the generator in different ways.
    std::optional<DungeonGenerator> generator;
    if (byMap) {
        // These options are only reported, not refused, so the preview still appears.
        for (const char* k : {"--room-attempts", "--max-rooms", "--room-min", "--room-max", "--exits"})
            if (has(k)) std::fprintf(stderr, "%s 在 --map 模式下不生效，使用配置表的值\n", k);
        const auto dir = ConfigManager::ResolveContentDir(tablesDir, "");
        // Only the map table matters here; other unreadable tables are reported and ignored.
        ConfigManager::Instance().LoadFromDirectory(dir);
        if (ConfigManager::Instance().MapConfigs.list.empty()) {
            std::fprintf(stderr, "配置表目录 %s 中没有地图数据\n", dir.string().c_str());
            return 1;
        }
        GameInfo run;
        run.mapId = ints["--map"];
        run.mapLevelId = ints["--level"];
        run.seed = seed;
        if (!run.InitDungeonGenerator()) return 1;  // the reason is logged
        // Moved out because run ends with this branch, while the printing below still needs the
        // generator.
        generator = std::move(run.dungeonGenerator);
    } else {
        DungeonSettings settings;
        // Pairs each option with the settings field it fills. Fields whose option is absent keep
        // the defaults of DungeonSettings.
        for (auto [option, field] : {std::pair{"--room-attempts", &DungeonSettings::roomAttempts},
                                     {"--max-rooms", &DungeonSettings::maxRooms},
                                     {"--room-min", &DungeonSettings::roomMinSize},
                                     {"--room-max", &DungeonSettings::roomMaxSize},
                                     {"--exits", &DungeonSettings::exitQuantity}})
            if (has(option)) settings.*field = ints[option];
        generator.emplace(ints["--width"], ints["--height"], seed);
        // Settings have to be in place before Generate, which builds the map from them.
        generator->Configure(settings);
        generator->Generate();
    }

    std::optional<TileVariants> tiles;
    // One check is enough, since giving only one of the two tile options was refused above. Using
    // the map's seed makes the same command print the same tiles again.
    if (has("--road-tiles"))
        tiles = PaintTileVariants(generator->GetMap(), seed, ints["--road-tiles"], ints["--wall-tiles"]);

    if (json) {
        Print(RuinsJson(*generator, tiles));
    } else {
        Print(RuinsAscii(*generator));
        if (tiles) {
            PrintTileRows("roadTiles", *tiles, true);
            PrintTileRows("wallTiles", *tiles, false);
        }
    }
    return 0;
}

ToolCommandRegistrar reg{"ruins", "生成并打印遗迹地图（ASCII 或 JSON）", RunRuins};

}  // namespace
