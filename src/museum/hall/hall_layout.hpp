#pragma once
// The authored hall of the museum: its display cases (id, kind, area, cell, light group) and the
// tourists' walk grid. Read from content/museum; the game, the tests and the tools share it.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/config_enums.hpp"
#include "engine/base/json_record.hpp"
#include "museum/hall/walk_grid.hpp"

// Which lamps light a case while its kind is being placed.
enum class BoothLightGroup : int { floor = 0, left = 1, right = 2 };
SM_JSON_ENUM_RANGE(BoothLightGroup, floor, right)

struct HallBooth {
    int id = 0;
    BoothType boothType = BoothType::地面展柜;
    int area = 0;  // booth-area (unlock group) index
    int x = 0;     // walk-grid cell the case stands on
    int y = 0;
    SM_JSON_FIELDS(id, boothType, area, x, y)

    BoothLightGroup LightGroup() const;
};

class HallLayout {
  public:
    std::vector<HallBooth> booths;
    int hallEntranceX = 0;
    int hallEntranceY = 0;
    int maxTouristsOnScreen = 10;
    SO_GridProperties grid;

    const HallBooth* Find(int id) const;
    // Case id -> area index, the table the stage bonus counts with.
    std::map<int, int> AreaOfBooth() const;
    std::vector<const HallBooth*> BoothsOfArea(int area) const;

    // Reads hall.json and the walk-grid map it names; false with a reason on any fault.
    static std::optional<HallLayout> Load(const std::filesystem::path& dir, std::string* error = nullptr);
    static std::optional<HallLayout> Parse(std::string_view layoutJson, std::string_view gridMap,
                                           std::string* error = nullptr);

    // The layout the game plays with (loaded at start; tests install their own).
    static const HallLayout& Current();
    static void SetCurrent(HallLayout layout);
    static void Reset();
};
