#pragma once
// The ruins scene: the world (tiles, explorer, circle, exits, camera and lights) and its HUD.
namespace engine {
class Scene;
}

namespace ruins_scene {
// Adds the ruins to "GameScene", registers the tile palettes, the death screens and the
// ruins' script commands. Call once at start-up.
void Register();
// Builds the ruins into a scene (the "GameScene" builder calls it).
void Build(engine::Scene& scene);
}  // namespace ruins_scene
