/*
 * Creates a run and restores it after a load: picks the level, draws the seed, builds the ruins
 * from it, then scatters containers and monsters over the cells. CreateNew needs its steps in
 * order: the generator comes first because the others read its rooms and cells, and containers
 * come before monsters because their keys block cells for InitMonster. Container counts and cells
 * come from the shared random source, not from the seed, so they live in the saved dictionaries
 * while the ruins are built again.
 */
#include "ruins/model/game_info.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/model/config_manager.hpp"
#include "core/model/shared_random.hpp"
#include "core/model/utility.hpp"
#include "core/player/player_info.hpp"
#include "engine/base/log.hpp"

namespace {

constexpr int kSeedLimit = 10000000;

}  // namespace

const MapLevelDetails* GameInfo::LevelDetails() const {
    return ConfigManager::Instance().MapConfigs.GetMapLevelDetails(mapId, mapLevelId);
}

void GameInfo::CreateNew(int id, PlayerInfo& playerInfo) {
    mapId = id;
    // Starting the range at 0 keeps the seed away from -1, which would make the generator seed
    // from the clock and leave the saved run impossible to rebuild.
    seed = FreshRandom().Range(0, kSeedLimit);

    const MapDetails* map = ConfigManager::Instance().MapConfigs.GetMapDetailsByCode(mapId);
    if (map && !map->mapLevelDetails.empty()) {
        const auto& levels = map->mapLevelDetails;
        mapLevelId = levels.front().code;
        // Walks from the last level back and takes the first one the player's level reaches, so
        // the rows must be listed by rising playerStage. With stages 1, 5 and 10 and a player at
        // level 7, 10 fails and 5 is taken. When none fits, the first level set above stays.
        for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
            if (it->playerStage <= playerInfo.level) {
                mapLevelId = it->code;
                break;
            }
        }
    } else {
        engine::Log::ErrorF("找不到地图配置：{0}", mapId);
        mapLevelId = -1;
    }

    playerIsInPoisonousCircle = false;
    playerInfo.ClearState();
    itemInventoryKeyValuePairs.clear();
    boxKeyValuePairs.clear();
    // A reused record must not keep monsters standing on cells of other ruins.
    monsetrKeyValuePairs.clear();

    InitDungeonGenerator();
    InitBox();
    InitMonster();
    InitShrinkCoilInfo();
}

bool GameInfo::InitDungeonGenerator() {
    const MapLevelDetails* level = LevelDetails();
    if (!level) {
        engine::Log::ErrorF("找不到地图关卡配置：地图 {0}，关卡 {1}", mapId, mapLevelId);
        // Drops ruins built earlier, so the later steps skip their work instead of filling the
        // grid of another level.
        dungeonGenerator.reset();
        return false;
    }
    // A new generator replaces the old one each time, since Generate may run only once per
    // generator. The settings must be in place before that call.
    dungeonGenerator.emplace(level->createWidth, level->createHeight, seed);
    dungeonGenerator->Configure({.roomAttempts = level->roomAttempts,
                                 .maxRooms = level->maxRooms,
                                 .roomMinSize = level->roomMinSize,
                                 .roomMaxSize = level->roomMaxSize,
                                 .exitQuantity = level->exitQuantity,
                                 .corridorWidth = 1});
    dungeonGenerator->Generate();
    return true;
}

void GameInfo::InitBox() {
    justOnceGeneratedCodes.clear();
    const MapLevelDetails* level = LevelDetails();
    int total = 0;
    if (dungeonGenerator && level) {
        DungeonGenerator& g = *dungeonGenerator;
        // A copy, so the cells taken below do not leak into the generator's own protected set.
        CellKeySet used = g.ProtectedCells;
        for (const Room& room : g.Rooms) {
            if (room.isEntrance) continue;
            // Keeps the exit room's (x, y) corner cell free of containers.
            if (room.isExit) used.insert(CellKey(room.x, room.y));
            if (total >= level->levelMaxRuinsQuantity) break;
            // The + 1 lets the configured maximum itself be drawn: 1 and 3 give 1, 2 or 3.
            const int count =
                SharedRandom::Range(level->roomMinRuinsQuantity, level->roomMaxRuinsQuantity + 1);
            if (count < 1) continue;
            // The level cap can cut a room short: with a cap of 10, a total of 8 and a count of 4,
            // only two are placed here. Running out of free cells ends this room but not the
            // others.
            for (int taken = 0; taken < count && total < level->levelMaxRuinsQuantity; ++taken) {
                const auto cell = g.GetRandomFreeCellInRoom(room, used);
                if (!cell) break;
                const std::string key = CellKey(*cell);
                used.insert(key);
                CreateBox(key, *level);
                ++total;  // counted even when no kind was left to place
            }
        }
    }
    engine::Log::InfoF("宝箱生成完成，总数量 = {0}", total);
}

bool GameInfo::CreateBox(const std::string& gridPos, const MapLevelDetails& mapLevelDetails) {
    std::vector<AppearRuins> candidates;
    // Kinds already used up leave the list before the weighted draw, so the remaining ones share
    // the whole chance and no draw is wasted on a spent kind.
    for (const auto& e : mapLevelDetails.ruins)
        if (!justOnceGeneratedCodes.contains(e.code)) candidates.push_back(e);
    if (candidates.empty()) return false;
    const AppearRuins* pick = Utility::SelectItemByWeight(candidates);
    if (!pick) return false;
    const BoxDetails* kind = ConfigManager::Instance().BoxConfigs.GetBoxByCode(pick->code);
    // Only a kind flagged as once per level is remembered; the others stay in the draw for later
    // cells.
    if (kind && kind->justOnceInLevel) {
        engine::Log::Info("生成特殊遗迹" + gridPos);
        justOnceGeneratedCodes.insert(pick->code);
    }
    return CreateBox(gridPos, pick->code);
}

bool GameInfo::CreateBox(const std::string& gridPos, int code) {
    // One container per cell: an existing one keeps its kind, opened state and contents.
    if (!boxKeyValuePairs.contains(gridPos)) boxKeyValuePairs.Set(gridPos, BoxData(code, false));
    return true;
}

void GameInfo::CreateBoss(const std::string& gridPos, const MapLevelDetails& mapLevelDetails) {
    if (const AppearBoss* pick = Utility::SelectItemByWeight(mapLevelDetails.bosses))
        monsetrKeyValuePairs.Set(gridPos, pick->code);
}

void GameInfo::CreateMonster(const std::string& gridPos, const MapLevelDetails& mapLevelDetails) {
    if (const AppearMonster* pick = Utility::SelectItemByWeight(mapLevelDetails.monsters))
        monsetrKeyValuePairs.Set(gridPos, pick->code);
}

void GameInfo::InitMonster() {
    const MapLevelDetails* level = LevelDetails();
    if (!dungeonGenerator || !level) return;
    DungeonGenerator& g = *dungeonGenerator;
    CellKeySet used = g.ProtectedCells;
    // Container cells and exits are blocked as well, so the free-cell query below cannot return
    // one of them.
    for (const auto& [key, box] : boxKeyValuePairs) used.insert(key);
    if (g.exits)
        for (const auto& e : *g.exits) used.insert(CellKey(e));

    for (const Room& room : g.Rooms) {
        if (room.isEntrance || !room.isBossRoom) continue;
        // The query only decides whether a boss appears, which needs one free cell in the room.
        // The boss itself goes on the centre cell.
        if (const auto cell = g.GetRandomFreeCellInRoom(g.bossRoom, used)) {
            used.insert(CellKey(*cell));
            CreateBoss(CellKey(g.bossRoom.CenterX(), g.bossRoom.CenterY()), *level);
        }
    }
    // These cells were fixed when the ruins were generated; only the monster kind is drawn here.
    for (const auto& p : g.corridorMonsterPoints) {
        const std::string key = CellKey(p);
        used.insert(key);
        CreateMonster(key, *level);
    }
}

void GameInfo::InitShrinkCoilInfo() {
    if (!dungeonGenerator) return;
    // Each exit room overwrites the record, so with several the last one in Rooms gives the
    // centre.
    for (const Room& room : dungeonGenerator->Rooms) {
        if (!room.isExit) continue;
        ShrinkCoilInfo info;
        info.center = room.Center();
        info.currentRadius = 0;
        shrinkCoilInfo = info;
    }
}

void GameInfo::OnBeforeSave() {
    // Without a source, or when the source has no radius to report, the radius stored earlier is
    // kept.
    if (!poisonCircleRadiusSource) return;
    if (const auto radius = poisonCircleRadiusSource()) {
        if (!shrinkCoilInfo) shrinkCoilInfo.emplace();
        shrinkCoilInfo->currentRadius = *radius;
    }
}

// Only the ruins are rebuilt. Containers and monsters come from the save, and drawing them again
// would change the run.
void GameInfo::OnAfterLoad() { InitDungeonGenerator(); }

bool GameInfo::isAdFreeExperience(const std::vector<int>& noAdMapIds) const {
    return std::find(noAdMapIds.begin(), noAdMapIds.end(), mapId) != noAdMapIds.end();
}

engine::Vector3 GetRandomSpawnPosAvoidCell(const GameInfo& gameInfo, engine::Vector3 center,
                                           Vector2Int playerGridPos, float minRadius, float maxRadius) {
    const std::string playerKey = CellKey(playerGridPos);
    for (int attempt = 0; attempt < 12; ++attempt) {
        const float angle = SharedRandom::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float r = SharedRandom::Range(minRadius, maxRadius);
        const engine::Vector3 candidate{center.x + std::cos(angle) * r, center.y + std::sin(angle) * r,
                                        center.z};
        // floor, not a plain cast, finds the cell below zero too: -0.5 lies in cell -1, but a cast
        // would give 0.
        const std::string key =
            CellKey(static_cast<int>(std::floor(candidate.x)), static_cast<int>(std::floor(candidate.y)));
        if (key == playerKey || gameInfo.boxKeyValuePairs.contains(key) ||
            gameInfo.monsetrKeyValuePairs.contains(key))
            continue;
        return candidate;
    }
    // This last resort is returned without checking its cell.
    return {center.x + maxRadius, center.y, center.z};
}
