#pragma once
// The persistent services the ruins need (save manager, hint manager) and the real content
// scenes with the ruins registered, on the runtime made just before; the save store to fill.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save_load_manager.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/ruins_scene.hpp"
#include "ruins/tile_map_manager.hpp"
#include "ui/global_hint_manager.hpp"

namespace ruins_setup {

inline SaveStore& StartServices() {
    engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
        s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
        s.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
    });
    ContentScenes::RegisterAll();
    ruins_scene::Register();
    return SaveLoadManager::Instance()->Store();
}

// The imported tables loaded; false when they are not built yet. After the runtime is made, whose
// start resets every process-wide state (the tables too).
inline bool LoadTables() {
    const std::filesystem::path tables = std::filesystem::path(SEAL_BINARY_DIR) / "content" / "tables";
    return std::filesystem::exists(tables) && ConfigManager::Instance().LoadFromDirectory(tables);
}

// The fixed run the scene tests and screenshots use: level 10101 of map 101 on seed 4242 (the
// entrance at 22,25), no containers or monsters of its own.
inline GameInfo& FixedRun(SaveData& save) {
    save.gameInfo.emplace();
    save.gameInfo->mapId = 101;
    save.gameInfo->mapLevelId = 10101;
    save.gameInfo->seed = 4242;
    save.gameInfo->InitDungeonGenerator();
    save.gameInfo->InitShrinkCoilInfo();
    return *save.gameInfo;
}

// Loads the ruins scene and waits until its map is built.
inline void Arrive(engine::TestRuntime& rt) {
    ASSERT_NE(rt.LoadScene("GameScene"), nullptr);
    EventHandler::CallAfterSceneLoadEvent();
    ASSERT_TRUE(
        rt.RunUntil([] { return TileMapManager::Instance() && TileMapManager::Instance()->IsBuilt(); }));
}

}  // namespace ruins_setup
