/*
 * Reads the museum hall from a JSON layout and an ASCII grid map, checks it and holds the one
 * layout in use. Load finds both texts on disk and passes them to Parse, which returns a complete
 * HallLayout or nothing. Neither installs the result: the caller does that with SetCurrent, after
 * which Current returns it.
 */
#include "museum/hall/hall_layout.hpp"

#include "engine/base/files.hpp"

namespace {

// The layout file: the cases, the hall entrance and the walk-grid map it points to.
struct HallLayoutFile {
    std::vector<HallBooth> booths;
    std::vector<int> hallEntrance;
    int maxTouristsOnScreen = 10;
    std::string walkGrid;
    SM_JSON_FIELDS(booths, hallEntrance, maxTouristsOnScreen, walkGrid)
};

// Holds the shared layout, created empty on first use. SetCurrent and Reset assign over it in
// place, so booth pointers taken from the earlier layout must not be kept across them.
HallLayout& CurrentLayout() {
    static HallLayout layout;
    return layout;
}

}  // namespace

BoothLightGroup HallBooth::LightGroup() const {
    switch (boothType) {
        case BoothType::左墙展柜:
            return BoothLightGroup::left;
        case BoothType::右墙展柜:
            return BoothLightGroup::right;
        default:
            return BoothLightGroup::floor;
    }
}

// Returns a pointer into booths, or null for an unknown id; it is valid only while that vector is
// unchanged.
const HallBooth* HallLayout::Find(int id) const {
    for (const auto& b : booths)
        if (b.id == id) return &b;
    return nullptr;
}

// emplace keeps the first area if an id occurs twice; Parse rejects such layouts, but booths is
// public and can be filled directly.
std::map<int, int> HallLayout::AreaOfBooth() const {
    std::map<int, int> out;
    for (const auto& b : booths) out.emplace(b.id, b.area);
    return out;
}

std::vector<const HallBooth*> HallLayout::BoothsOfArea(int area) const {
    std::vector<const HallBooth*> out;
    for (const auto& b : booths)
        if (b.area == area) out.push_back(&b);
    return out;
}

// The result is assembled only after every check has passed, so a failure never yields a
// half-filled layout. error may be null.
std::optional<HallLayout> HallLayout::Parse(std::string_view layoutJson, std::string_view gridMap,
                                            std::string* error) {
    HallLayoutFile file;
    if (!engine::json::Parse(layoutJson, file, error)) return std::nullopt;
    if (file.booths.empty() || file.hallEntrance.size() != 2) {
        if (error) *error = "hall layout needs booths and a hallEntrance [x, y]";
        return std::nullopt;
    }
    // Serves as a set of ids: emplace reports false for a repeat, so ids 1, 2, 1 fail at the third
    // booth. Areas must lie in 0 to 3.
    std::map<int, int> seen;
    for (const auto& b : file.booths) {
        if (b.area < 0 || b.area > 3 || b.boothType == BoothType::NONE || !seen.emplace(b.id, 0).second) {
            if (error)
                *error =
                    "hall layout: booth " + std::to_string(b.id) + " has a duplicate id, a bad area or type";
            return std::nullopt;
        }
    }
    auto grid = SO_GridProperties::FromAscii(gridMap, error);
    if (!grid) return std::nullopt;
    HallLayout layout;
    layout.booths = std::move(file.booths);
    layout.hallEntranceX = file.hallEntrance[0];
    layout.hallEntranceY = file.hallEntrance[1];
    layout.maxTouristsOnScreen = file.maxTouristsOnScreen;
    layout.grid = std::move(*grid);
    return layout;
}

// Parses the JSON here only to learn the map's name; Parse reads the same text again and does the
// checking.
std::optional<HallLayout> HallLayout::Load(const std::filesystem::path& dir, std::string* error) {
    auto layoutText = engine::files::ReadText(dir / "hall.json", error);
    if (!layoutText) return std::nullopt;
    HallLayoutFile file;
    if (!engine::json::Parse(*layoutText, file, error)) return std::nullopt;
    // Only a plain file name beside the layout: the map never comes from elsewhere.
    const std::filesystem::path gridName = std::filesystem::path(file.walkGrid).filename();
    // A walkGrid of "maps/a.txt" is read as "a.txt" in dir, and an empty name falls back to
    // walk_grid.txt.
    auto gridText = engine::files::ReadText(dir / (gridName.empty() ? "walk_grid.txt" : gridName), error);
    if (!gridText) return std::nullopt;
    return Parse(*layoutText, *gridText, error);
}

const HallLayout& HallLayout::Current() { return CurrentLayout(); }
void HallLayout::SetCurrent(HallLayout layout) { CurrentLayout() = std::move(layout); }
void HallLayout::Reset() { CurrentLayout() = HallLayout{}; }
