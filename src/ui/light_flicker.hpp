#pragma once
// Makes the 2D light on the same object flicker like a flame, around its own intensity.
#include "engine/runtime/object.hpp"

namespace engine {
class Light2D;
}

class LightFlicker : public engine::Component {
  public:
    engine::Ref<engine::Light2D> light;
    float baseIntensity = 1.2f;
    float minMultiplier = 0.6f;
    float maxMultiplier = 1.4f;
    float minFlickerTime = 0.05f;
    float maxFlickerTime = 0.25f;

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Routine Flicker();
};
