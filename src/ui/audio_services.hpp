#pragma once
// Wiring of sound and settings into the game's scenes.
namespace engine {
class Scene;
}

class AudioServices {
  public:
    // Adds the audio manager to the persistent scene (call from its builder).
    static void BuildPersistent(engine::Scene& persistent);
    // Registers the settings screen and gives the login scene its music and a settings button
    // (and the audio manager, kept across scenes, if the persistent scene has none).
    // Call before the content scenes are registered.
    static void Register();
};
