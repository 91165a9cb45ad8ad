#pragma once
// A stand-alone volume slider: shows the current volume of its kind and applies changes at once.
// It does not save; the settings screen does.
#include "engine/runtime/object.hpp"

namespace engine {
class Slider;
}

class VolumeSlider : public engine::Component {
  public:
    enum class Kind { BGM, SFX };
    Kind kind = Kind::BGM;
    // The slider to drive; the one on the same object when not given.
    engine::Ref<engine::Slider> slider;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    int listener_ = 0;
};
