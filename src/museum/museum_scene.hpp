#pragma once
// The museum hall in "MuseumScene": the hall picture, the cases with their lamps and markers,
// the locked areas, the tourists, the curator's day end and the placeholder museum screen
// (seal "{0}/{1}", the rest button). Added to the scene through ContentScenes::Extend.
namespace engine {
class Scene;
}

namespace museum_scene {

// Registers the museum's screens and its part of "MuseumScene"; call before the scenes are
// registered. Loads the hall layout from content/museum unless one is installed already.
void Register();
void Build(engine::Scene& scene);

}  // namespace museum_scene
