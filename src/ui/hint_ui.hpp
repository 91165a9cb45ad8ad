#pragma once
// A toast: a short message on a dark band that fades in, stays and fades out.
// The danger toast is the same with a cold red band.
#include <string>

#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"

class HintUI : public engine::Component {
  public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float fadeInTime = 0.5f;
    float stayTime = 1.5f;
    float fadeOutTime = 0.5f;

    // Brings the toast to the front and shows the message; a toast still showing takes the new text.
    void Open(const std::string& message);
    bool IsShowing() const { return gameObject()->activeSelf(); }

    // Builds a toast in the shell's look; danger gives the red variant.
    static HintUI* Create(engine::GameObject* parent, std::string name, bool danger);

  private:
    void PlayFade();
    void FitBackground();
    engine::Routine Fade();
    engine::RoutineHandle fading_;
};
