#pragma once
// Fades a panel in, keeps it shown for a while and fades it out again (toasts, banners, the
// settlement, death and game-over screens).
#include "engine/runtime/object.hpp"

namespace engine {
class CanvasGroup;
}

class UIFadeController : public engine::Component {
  public:
    float fadeInTime = 0.5f;
    float stayTime = 1.5f;
    float fadeOutTime = 0.5f;
    bool isFadeOut = true;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // Shows the panel and (re)starts the fade from opacity 0.
    void Play();
    bool IsFading() const { return fadeRoutine.IsRunning(); }

  private:
    engine::Routine Fade();
    engine::RoutineHandle fadeRoutine;
};
