#pragma once
// The persistent services the ruins need (save manager, hint manager) and the real content
// scenes with the ruins registered, on the runtime made just before; the save store to fill.
#include "core/content_scenes.hpp"
#include "core/save_load_manager.hpp"
#include "engine/runtime/scene.hpp"
#include "ruins/ruins_scene.hpp"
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

}  // namespace ruins_setup
