#pragma once
// The persistent scene with the long-lived services, and the four content scenes.
//
// Each content scene starts with its basic screen; a subsystem adds its own objects with
// ContentScenes::Extend (before RegisterAll runs), so the scenes grow without this file knowing.
#include <functional>
#include <string>

namespace engine {
class Scene;
class GameObject;
class Button;
class Text;
}  // namespace engine

class ContentScenes {
  public:
    using Builder = std::function<void(engine::Scene&)>;

    // Objects of the persistent scene: scene controller, save manager, main-thread executor.
    static void BuildPersistent(engine::Scene& scene);
    // Registers "LoginScene", "MuseumScene", "GameScene" and "StartGameScene".
    static void RegisterAll();
    // Adds a builder that runs after the basic screen of that scene, in the order added.
    static void Extend(const std::string& sceneName, Builder builder);
    static void ClearExtensions();
    // Who drives the login screen's button and version label; unset: the basic screen that
    // loads the game at once.
    using LoginScreenFactory = std::function<void(engine::GameObject* ui, engine::Button*, engine::Text*)>;
    static LoginScreenFactory& LoginScreen();

    // Small UI helpers shared by the basic screens.
    static engine::GameObject* MakeCanvas(engine::Scene& scene, const std::string& name,
                                          int sortingOrder = 0);
    static engine::Text* MakeText(engine::GameObject* parent, const std::string& name,
                                  const std::string& text, float fontSize, float x, float y, float w,
                                  float h);
    static engine::Button* MakeButton(engine::GameObject* parent, const std::string& name,
                                      const std::string& label, float x, float y, float w, float h);
};
