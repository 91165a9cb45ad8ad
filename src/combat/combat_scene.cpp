/*
 * Joins fighting to the ruins through one call of Register, which sets up the resources, extends
 * GameScene with Build and fills two hooks of the ruins UI. Those hooks look up the manager at
 * each call, so they work across scene loads and do nothing while no instance exists.
 */
#include "combat/combat_scene.hpp"

#include "combat/combat_art.hpp"
#include "combat/combat_effects.hpp"
#include "combat/combat_ui_controller.hpp"
#include "combat/monster.hpp"
#include "core/content_scenes.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/runtime/scene.hpp"
#include "ruins/game_ui.hpp"

void combat_scene::Build(engine::Scene& scene) {
    // The monsters' sight ray stops at the first wall or at the explorer.
    if (engine::GameObject* p = scene.Find("Player", true))
        p->SetLayer(engine::Layers::NameToLayer("Player"));
    // Player and wall are looked up by name and may both be missing; the rest is built regardless.
    if (engine::GameObject* w = scene.Find("Grid/Wall", true))
        w->SetLayer(engine::Layers::NameToLayer("Wall"));

    engine::GameObject* monsters = scene.CreateObject("Monsters");
    monsters->AddComponent<MonsterManager>()->MonsterParentTransform = monsters;
    scene.CreateObject("VFXManager")->AddComponent<VFXManager>();

    engine::GameObject* canvas = scene.Find("Canvas", true);
    // The panel needs a canvas as its parent, so one is made when the scene has none.
    if (!canvas) canvas = ContentScenes::MakeCanvas(scene, "Canvas");
    CombatUIController::BuildPanel(canvas);
}

void combat_scene::Register() {
    CombatEffect::RegisterPrefabs();
    VFXManager::RegisterPrefabs();
    combat_art::RegisterBackgrounds();
    ContentScenes::Extend("GameScene", &combat_scene::Build);
    // Returns whether a popup was really shown, so the caller can tell.
    GameWorldCanvasManager::damagePopup = [](engine::Vec2 world, int value) {
        VFXManager* vfx = VFXManager::Instance();
        return vfx && vfx->DisplayDamagePopup({world.x, world.y, 0}, value, nullptr) != nullptr;
    };
    GameUI::startCombat = [](Monster& monster) {
        if (auto* c = CombatUIController::Instance()) c->StartCombatWith(monster);
    };
}
