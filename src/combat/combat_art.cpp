/*
 * Makes every level's combatBgPath loadable: a non-empty path that is no resource yet is
 * registered with a factory that draws the art kit's background for the map's code, so the combat
 * panel can load it by path.
 */
#include "combat/combat_art.hpp"

#include "core/model/config_manager.hpp"
#include "engine/resources/resources.hpp"
#include "ui/art_kit.hpp"

namespace combat_art {

void RegisterBackgrounds() {
    for (const MapDetails& map : ConfigManager::Instance().MapConfigs.GetList())
        for (const MapLevelDetails& level : map.mapLevelDetails) {
            if (level.combatBgPath.empty() || engine::Resources::Exists(level.combatBgPath)) continue;
            const int code = map.code;
            const std::string path = level.combatBgPath;
            engine::Resources::Register<engine::Sprite>(
                path, [code, path] { return engine::Sprite::Whole(art::CombatBackground(code), 100, path); });
        }
}

}  // namespace combat_art
