#pragma once
// The scene controller of the persistent scene: start-up, the load sequence that reads the save
// and picks the first content scene, every later switch between content scenes, and the
// full-screen black fader.
//
// While a sequence (start-up, load or switch) runs, isFading is held. A switch requested
// meanwhile is not dropped and does not start a second sequence over the first: it waits and
// runs when the running one ends (the latest request wins). A second load request while a load
// is running or waiting is ignored, as it would only repeat that load.
#include <optional>
#include <string>

#include "core/model/scene_name.hpp"
#include "core/singleton_component.hpp"
#include "engine/runtime/routine.hpp"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

class SceneControllerManager : public SingletonComponent<SceneControllerManager> {
  public:
    float fadeDuration = 1.0f;
    engine::Ref<engine::CanvasGroup> faderCanvasGroup;
    engine::Ref<engine::Image> faderImage;
    SceneName startingSceneName = SceneName::LoginScene;

    void FadeAndLoadScene(const std::string& sceneName);
    void LoginSuc();
    void LoadGame();

    // Routines; a caller that awaits one resumes when its fade ends or a newer fade takes over.
    engine::Routine FadeIn(float duration);
    engine::Routine FadeOut(float duration);
    engine::Routine DoFade(float targetAlpha, float duration);
    static float GetActualDuration(float duration) { return duration > 0 ? duration : 1.0f; }
    engine::Routine LoadSceneAndSetActive(std::string sceneName);

    bool IsFading() const { return isFading; }
    // Started up, no sequence running or waiting, no fade running.
    bool IsIdle() const { return startedUp_ && !isFading && !pending_ && !currentFadeRoutine.IsRunning(); }
    bool HasPendingRequest() const { return pending_.has_value(); }
    // The fade now running, if any.
    const engine::RoutineHandle& CurrentFadeRoutine() const { return currentFadeRoutine; }

    // Alpha of Mathf-style comparison: equal within a relative 1e-6 or 8 float epsilons.
    static bool Approximately(float a, float b);
    static float MoveTowards(float current, float target, float maxDelta);

  protected:
    void OnSingletonAwake() override;
    void Start() override;

  private:
    enum class Kind { StartUp, Load, Switch };
    struct Request {
        Kind kind;
        std::string sceneName;
    };

    void Submit(Request request);
    void Begin(Request request);
    void EndSequence();
    void EnsureFader();
    void CutToBlack();
    engine::Routine StartUp();
    engine::Routine StartLoad();
    engine::Routine FadeAndSwitchScenes(std::string sceneName);
    engine::Routine Fade(float targetAlpha, float duration);

    bool isFading = false;
    engine::RoutineHandle currentFadeRoutine;
    Kind runningKind_ = Kind::StartUp;
    std::optional<Request> pending_;
    bool startedUp_ = false;  // a request before the first frame waits for the start-up
};
