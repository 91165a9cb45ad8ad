#pragma once
// Colour and radius changes of a 2D light (the run's global light, the death sequence's close-in).
#include "engine/base/types.hpp"
#include "engine/runtime/object.hpp"

namespace engine {
class Light2D;
}

class LightingControl : public engine::Component {
  public:
    engine::Ref<engine::Light2D> pointLight;

    void SetColor(engine::Color color);
    // Moves the outer radius to target over `during` seconds (at once when during <= 0).
    void ShrinkOuterRadius(float target, float during);
    bool IsChangingRadius() const { return radiusRoutine.IsRunning(); }

  protected:
    void Awake() override;

  private:
    engine::Routine ChangeRadius(float target, float during);
    engine::RoutineHandle radiusRoutine;
};
