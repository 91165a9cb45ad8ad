#pragma once
// The run driver of the ruins: sets up the poison circle when the map is built, keeps the
// lights in step with the gaze, plays the eyes in the dark, starts the gaze and ends the run
// by the exit.
#include <functional>

#include "core/singleton_component.hpp"
#include "engine/base/types.hpp"
#include "engine/runtime/object.hpp"
#include "ruins/model/ruins_rules.hpp"

namespace engine {
class Light2D;
class OutsideCircleRenderer;
}  // namespace engine
class LightingControl;
struct BoxDetails;

// Feeds the fog's animation: a running clock and the base radius the fog pulses around.
class PoisonCircleTimeController : public engine::Component {
  public:
    bool isPlaying = true;
    float timeScale = 1;
    float currentTime = 0;
    float baseRadius = 0.5f;
    engine::Ref<engine::OutsideCircleRenderer> material;

    void Play() { isPlaying = true; }
    void Pause() { isPlaying = false; }
    void Reset() { currentTime = 0; }
    void AddTime(float seconds) { currentTime += seconds; }
    void SetTimeFromGame(float seconds) { currentTime = seconds; }
    void SetBaseRadiuse(float value) { baseRadius = value; }

  protected:
    void Update() override;
};

class PoisonCircle : public engine::Component {
  public:
    PoisonCircleModel model;
    engine::Ref<engine::OutsideCircleRenderer> mask;  // the red fog outside the safe radius
    engine::Ref<engine::GameObject> overlay;          // shown while the gaze is on
    engine::Ref<PoisonCircleTimeController> timeController;
    engine::Ref<engine::Light2D> insideLight;
    engine::Ref<engine::GameObject> playerTransform;

    float currentRadius() const { return model.currentRadius; }
    float maxRadius() const { return model.maxRadius; }
    void SetPoisonInfo(engine::Vec2 cellCenter, float startRadius, float currentRadius);
    void UpdateMaskSize();
    float GetRatio() const { return model.GetRatio(); }
    void Show(bool shown);
    bool IsShown() const;

  protected:
    void Awake() override;
};

class GameManager : public SingletonComponent<GameManager> {
  public:
    engine::Ref<PoisonCircle> poisonCircle;
    engine::Ref<engine::Light2D> globalLight;
    // True while an advert plays (set by the advert system); the circle then holds still.
    static inline std::function<bool()> pauseSource;

    void StartShrinkCoil();
    // The first search of a container: its San, the explore log, the gaze roll and the save
    // (with the containers, in box_manager.cpp). True when the San was used up.
    bool IsFirstOpenRuins(const BoxDetails& boxDetails);
    void BackMuseum();
    bool RunEnded() const { return runEnded_; }
    // Global light colours of the calm and the gaze.
    static engine::Color NormalLight();
    static engine::Color GazeLight();
    void SetGlobalLight(engine::Color c);

  protected:
    void OnSingletonAwake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void OnMapLoaded();
    engine::Routine EyeLoop();
    void PlayEye();
    engine::RoutineHandle eyeLoop_;
    bool runEnded_ = false;
    bool setUp_ = false;
};
