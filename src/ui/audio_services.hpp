#pragma once
// Wiring of sound and settings into the game's scenes.
#include <string>
#include <vector>

namespace engine {
class Scene;
}

class AudioServices {
  public:
    // Adds the audio manager to the persistent scene (call from its builder).
    static void BuildPersistent(engine::Scene& persistent);
    // Registers the settings screen, starts the music on the login scene (making the audio
    // manager there, kept across scenes, if the persistent scene has none) and puts a corner
    // "设置" button on the named scenes until their own screens carry one.
    // Call before the content scenes are registered.
    static void Register(const std::vector<std::string>& settingsButtonScenes = {"LoginScene",
                                                                                 "MuseumScene"});
};
