#pragma once
// The museum on the shipped tables and hall layout: the persistent services with the museum
// scene registered, and a hall with every area open and every case holding an exhibit.
#include <filesystem>
#include <set>

#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/save/museum_info.hpp"
#include "core/save_load_manager.hpp"
#include "engine/runtime/scene.hpp"
#include "items/model/item.hpp"
#include "museum/hall/hall_layout.hpp"
#include "museum/museum_scene.hpp"
#include "ui/global_hint_manager.hpp"

namespace museum_setup {

// The imported tables and the hall layout; false when the tables are not built yet. After the
// runtime is made, whose start resets them.
inline bool LoadContent() {
    const auto dir = std::filesystem::path(SEAL_BINARY_DIR) / "content" / "tables";
    ConfigManager::Reset();
    if (!std::filesystem::exists(dir) || !ConfigManager::Instance().LoadFromDirectory(dir)) return false;
    auto layout = HallLayout::Load(std::filesystem::path(SEAL_SOURCE_DIR) / "content" / "museum");
    if (!layout) return false;
    HallLayout::SetCurrent(std::move(*layout));
    return true;
}

inline SaveStore& StartServices() {
    engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
        s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
        s.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
    });
    museum_scene::Register();
    ContentScenes::RegisterAll();
    return SaveLoadManager::Instance()->Store();
}

// Every area open and every case holding an exhibit of its kind, no kind twice, the qualities
// taken in turn so that each shows.
inline void FillHall(MuseumInfo& museum) {
    for (auto&& open : museum.boothUnlocks) open = true;
    const auto kinds = ConfigManager::Instance().ItemConfigs.GetExhibitsItems();
    std::set<int> used;
    int turn = 0;
    for (const HallBooth& b : HallLayout::Current().booths) {
        const ItemDetails* pick = nullptr;
        for (const ItemDetails* k : kinds) {
            if (k->boothType != b.boothType || used.contains(k->code)) continue;
            if (!pick || static_cast<int>(k->quality) == turn % 5) pick = k;
            if (static_cast<int>(pick->quality) == turn % 5) break;
        }
        if (!pick) continue;
        used.insert(pick->code);
        museum.boothKeyValuePairs[b.id] = BoothItem(pick->code, ItemProperty::Create(pick->code));
        ++turn;
    }
}

}  // namespace museum_setup
