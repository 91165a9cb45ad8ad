#pragma once
// The ruins scene: the world (tiles, explorer, circle, exits, camera and lights) and its HUD.
namespace engine {
class Scene;
}

namespace ruins_scene {
// Adds the ruins to "GameScene", registers the tile palettes and the death screens. Call once at
// start-up, after the tables are loaded.
void Register();
// The ruins' script commands (trigger-gaze); before the script is read.
void RegisterScriptCommands();
// Builds the ruins into a scene (the "GameScene" builder calls it).
void Build(engine::Scene& scene);
}  // namespace ruins_scene
