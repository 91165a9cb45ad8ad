#pragma once
// The monsters, the ruins effects and the combat panel join the ruins scene.
namespace engine {
class Scene;
}

namespace combat_scene {

// Registers the effect templates, the combat backgrounds and the scene part; after the ruins'.
void Register();
void Build(engine::Scene& scene);

}  // namespace combat_scene
