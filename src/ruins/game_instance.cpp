/*
 * Places exits at the rooms marked isExit once the map has loaded, and turns the player's steps
 * into and out of an exit's trigger into events. The exits become children of the manager's
 * object, which is where ExitCount looks for them.
 */
#include "ruins/game_instance.hpp"

#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/tile_map_manager.hpp"

void ExitInstance::OnTriggerEnter2D(engine::ColliderComponent2D& other) {
    if (other.tag() == "Player") EventHandler::CallNearMapExitEvent();
}

void ExitInstance::OnTriggerExit2D(engine::ColliderComponent2D& other) {
    if (other.tag() == "Player") EventHandler::CallFarFromMapExitEvent();
}

void GameInstanceManager::OnSingletonAwake() {
    EventHandler::AfterMapLoadSucEvent.Subscribe(this, &GameInstanceManager::OnMapLoaded);
}

void GameInstanceManager::OnDestroy() {
    // A duplicate that is not the registered instance leaves without touching the subscription.
    if (!IsRegisteredInstance()) return;
    EventHandler::AfterMapLoadSucEvent.Unsubscribe(this, &GameInstanceManager::OnMapLoaded);
}

int GameInstanceManager::ExitCount() const {
    int n = 0;
    for (std::size_t i = 0; i < gameObject()->childCount(); ++i)
        if (gameObject()->GetChild(i)->GetComponent<ExitInstance>()) ++n;
    return n;
}

void GameInstanceManager::OnMapLoaded() {
    GameInfo* run = GameData::gameInfo();
    auto* tiles = TileMapManager::Instance();
    if (!run || !run->showExit || !run->dungeonGenerator || !tiles || !tiles->tilePalette) return;
    for (const Room& room : run->dungeonGenerator->Rooms) {
        if (!room.isExit) continue;
        engine::GameObject* o = tiles->tilePalette->exitInstancePrefab
                                    ? tiles->tilePalette->exitInstancePrefab(gameObject())
                                    : engine::GameObject::Create("ExitInstance", gameObject());
        if (!o) continue;
        // Only x moves by half a cell here; the trigger's own offset adds the half in y, so the
        // object stands at the cell's lower edge while its area is centred on the cell. Measured
        // from the CellToWorld2D point, the 1.2 box spans -0.1 to 1.1 on both axes.
        const engine::Vec2 at = tiles->CellToWorld2D(room.Center()) + engine::Vec2{0.5f, 0};
        o->SetPosition({at.x, at.y, 0});
        auto* trigger = o->AddComponent<engine::BoxCollider2D>();
        trigger->isTrigger = true;
        trigger->size = {1.2f, 1.2f};
        trigger->offset = {0, 0.5f};
        trigger->Sync();
        auto* exit = o->AddComponent<ExitInstance>();
        exit->GridPos = CellKey(room.Center());
    }
}
