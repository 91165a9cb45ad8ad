/*
 * Gives static access to the save held by one bound store. Accessors walk from the store to its
 * current save and on to a record or value, testing for null on the way; nothing is cached, so a
 * newly loaded save is seen at once. Bind also hands PlayerInfo callbacks that make the same walk,
 * and ResetAll takes both the store and the callbacks away, so Bind has to run again after it.
 */
#include "core/save/game_data.hpp"

#include "core/model/game_state.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/reset.hpp"
#include "museum/hall/hall_layout.hpp"

namespace {
// Not owned: whoever binds a store must unbind it before destroying it.
SaveStore* boundStore = nullptr;
}  // namespace

void GameData::Bind(SaveStore* store) {
    boundStore = store;
    // The lambdas capture nothing and look up the bound store when called, so they follow a later
    // Bind and find no save after Unbind, which leaves them installed.
    PlayerInfo::saveContext = {
        .currentPlayer = [] { return static_cast<const PlayerInfo*>(player()); },
        .deathLeaderboard = [] { return deathLeaderboard(); },
        .exhibits =
            [] {
                // The pointers lead to the save's own exhibits, not to copies, so use them at once
                // and don't keep them across a change of the booths or a new save.
                std::vector<const ItemProperty*> exhibits;
                if (const MuseumInfo* museum = museumInfo())
                    for (const auto& [id, exhibit] : museum->boothKeyValuePairs)
                        if (exhibit.itemProperty) exhibits.push_back(&*exhibit.itemProperty);
                return exhibits;
            },
    };
}
// The comparison matters when stores overlap: if B was bound after A, destroying A must not cut
// off B.
void GameData::Unbind(SaveStore* store) {
    if (boundStore == store) boundStore = nullptr;
}
SaveStore* GameData::Store() { return boundStore; }

void GameData::ResetAll() {
    boundStore = nullptr;
    ResetFlags();
    // Live-object hooks the explorer and the run driver install; none may outlive a reset.
    PlayerInfo::explorerSnapshot = nullptr;
    PlayerInfo::saveContext = {};
    GameInfo::poisonCircleRadiusSource = nullptr;
    GameState::Reset();
    // With these two empty, MuseumInfo falls back to task_rules for its draw and reward.
    MuseumInfo::taskDraw = nullptr;
    MuseumInfo::taskReward = nullptr;
    HallLayout::Reset();
}

SaveData* GameData::Save() { return boundStore ? boundStore->CurrentSave() : nullptr; }

PlayerInfo* GameData::player() {
    auto* s = Save();
    // Points into the optional inside the save. Loading or creating a game can replace that
    // object, so fetch the pointer again afterwards instead of storing it.
    return s && s->playerInfo ? &*s->playerInfo : nullptr;
}
GameInfo* GameData::gameInfo() {
    auto* s = Save();
    return s && s->gameInfo ? &*s->gameInfo : nullptr;
}
MuseumInfo* GameData::museumInfo() {
    auto* s = Save();
    return s && s->museumInfo ? &*s->museumInfo : nullptr;
}
DailyAdLimitData* GameData::dailyAdLimitData() {
    auto* s = Save();
    return s && s->dailyAdLimit ? &*s->dailyAdLimit : nullptr;
}
const DeathLeaderboard* GameData::deathLeaderboard() {
    // The leaderboard belongs to the store, not to the save, so it can be read even before a save
    // is loaded.
    return boundStore ? &boundStore->deathLeaderboard : nullptr;
}

Inventory* GameData::GetPlayerInventory() {
    auto* p = player();
    return p ? &p->inventory : nullptr;
}
Inventory* GameData::GetMuseumInventory() {
    auto* m = museumInfo();
    return m ? &m->inventory : nullptr;
}
SerializableIntIntArrDict* GameData::GetTaskConditionDic() {
    auto* m = museumInfo();
    return m ? &m->taskConditionValuePairs : nullptr;
}
::PlayerProps* GameData::PlayerProps() {
    auto* p = player();
    return p ? &p->playerProps : nullptr;
}
bool GameData::IsShrinkCoil() {
    auto* g = gameInfo();
    return g && g->isShrinkCoil;
}

float GameData::SealValue() {
    auto* m = museumInfo();
    return m ? m->sealValue : 0.0f;
}
void GameData::SetSealValue(float value) {
    if (auto* m = museumInfo()) m->sealValue = value;
}
int GameData::PlayerLevel() {
    auto* p = player();
    return p ? p->level : 0;
}
engine::Vector3 GameData::playerWorldPos() {
    auto* p = player();
    return p ? p->playerWorldPos : engine::Vector3{};
}
Direction GameData::playerDirection() {
    auto* p = player();
    // Without a curator this gives up, which a caller can't tell from a real up.
    return p ? p->playerDirection : Direction::up;
}
int GameData::SurvivalDays() {
    auto* p = player();
    return p ? p->SurvivalDays() : 0;
}
void GameData::SetSurvivalDays(int days) {
    if (auto* p = player()) p->SetSurvivalDays(days);
}
int GameData::SanValue() {
    auto* p = player();
    return p ? p->sanValue : 0;
}
void GameData::SetSanValue(int value) {
    if (auto* p = player()) p->sanValue = value;
}
float GameData::HpValue() {
    auto* p = player();
    return p ? p->hpValue : 0.0f;
}
float GameData::Coin() {
    auto* p = player();
    return p ? p->coin : 0.0f;
}
void GameData::SetCoin(float value) {
    if (auto* p = player()) p->coin = value;
}

bool GameData::IsAdFreeExperience() {
    const GameInfo* run = gameInfo();
    const MuseumInfo* museum = museumInfo();
    return run && museum && run->isAdFreeExperience(museum->GetNoAdMapIdList());
}

engine::Vector3 GameData::GetRandomSpawnPosAvoidCell(engine::Vector3 center, Vector2Int playerGridPos,
                                                     float minRadius, float maxRadius) {
    // An empty run stands in when none is in progress, because the free function takes a
    // reference. It is built on first use and shared by later calls.
    static const GameInfo kNoRun;
    const GameInfo* run = gameInfo();
    return ::GetRandomSpawnPosAvoidCell(run ? *run : kNoRun, center, playerGridPos, minRadius, maxRadius);
}

namespace {
// Exists only for its initializer, which registers ResetAll with the engine's Game reset stage
// before the program uses it; the value itself is not read.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { GameData::ResetAll(); });
}  // namespace
