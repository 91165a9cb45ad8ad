#pragma once
// The run record: one expedition into one level of one map. The ruins grid itself is never
// saved; it is rebuilt from the seed after every load, so the saved cell keys stay valid.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "core/model/config_rows.hpp"
#include "core/model/serializable_dicts.hpp"
#include "items/model/inventory.hpp"
#include "ruins/model/dungeon_generator.hpp"
#include "ruins/model/explore_log.hpp"

class PlayerInfo;

class ShrinkCoilInfo {
  public:
    Vector2Int center;
    // 0: no radius stored yet, the circle starts at its full radius.
    float currentRadius = 0;
    SM_JSON_FIELDS(center, currentRadius)
};

// A container on a ruins cell.
class BoxData {
  public:
    int code = 0;
    bool hasBeenOpened = false;
    BoxData() = default;
    BoxData(int code_, bool hasBeenOpened_) : code(code_), hasBeenOpened(hasBeenOpened_) {}
    SM_JSON_FIELDS(code, hasBeenOpened)
    friend bool operator==(const BoxData&, const BoxData&) = default;
};

class GameInfo {
  public:
    int mapLevelId = -1;
    int mapId = 0;
    int seed = 0;
    bool isShrinkCoil = false;
    std::optional<ShrinkCoilInfo> shrinkCoilInfo;
    int killedMonsterCount = 0;
    bool showExit = true;
    SerializableStringInventoryDict itemInventoryKeyValuePairs;
    SerializableStringBoxDataDict boxKeyValuePairs;
    SerializableStringIntDict monsetrKeyValuePairs;
    ::ExploreLogData exploreLogData;
    bool playerIsInPoisonousCircle = false;

    SM_JSON_FIELDS(mapLevelId, mapId, seed, isShrinkCoil, shrinkCoilInfo, killedMonsterCount, showExit,
                   itemInventoryKeyValuePairs, boxKeyValuePairs, monsetrKeyValuePairs, exploreLogData,
                   playerIsInPoisonousCircle)

    // Not saved: rebuilt from the seed.
    std::optional<DungeonGenerator> dungeonGenerator;
    // Not saved: once-per-level container kinds already placed in this run.
    std::set<int> justOnceGeneratedCodes;

    // While a run driver exists it reports the circle's live radius here; OnBeforeSave keeps it.
    static inline std::function<std::optional<float>()> poisonCircleRadiusSource;

    SerializableStringInventoryDict& ItemInventories() { return itemInventoryKeyValuePairs; }
    SerializableStringBoxDataDict& BoxDatas() { return boxKeyValuePairs; }
    SerializableStringIntDict& MonsetrDatas() { return monsetrKeyValuePairs; }
    ::ExploreLogData& ExploreLogData() { return exploreLogData; }

    // A fresh run on the map, at the deepest level the curator's level allows.
    void CreateNew(int mapId, PlayerInfo& playerInfo);
    // Builds the ruins of (mapId, mapLevelId, seed); false when the level is unknown.
    bool InitDungeonGenerator();
    void InitBox();
    void InitMonster();
    void InitShrinkCoilInfo();

    // A container of a kind drawn from the level; false when no kind is left to place.
    bool CreateBox(const std::string& gridPos, const MapLevelDetails& mapLevelDetails);
    // A container of the given kind (a monster's drop); a cell keeps the container it holds.
    bool CreateBox(const std::string& gridPos, int code);
    void CreateBoss(const std::string& gridPos, const MapLevelDetails& mapLevelDetails);
    void CreateMonster(const std::string& gridPos, const MapLevelDetails& mapLevelDetails);

    void OnBeforeSave();
    void OnAfterLoad();

    // The run's map is one the museum's purified exhibits make advert-free (the museum's list;
    // GameData::IsAdFreeExperience reads it from the save in play).
    bool isAdFreeExperience(const std::vector<int>& noAdMapIds) const;

    // The level row of this run, or nullptr.
    const MapLevelDetails* LevelDetails() const;
};

// A random point near center, 0.5..1.5 units away, on a cell with no container or monster and
// not the curator's cell; center + (maxRadius, 0) when 12 tries fail.
engine::Vector3 GetRandomSpawnPosAvoidCell(const GameInfo& gameInfo, engine::Vector3 center,
                                           Vector2Int playerGridPos, float minRadius, float maxRadius);
// The same over the current save's run: GameData::GetRandomSpawnPosAvoidCell.
