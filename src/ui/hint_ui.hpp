#pragma once
// A toast: a short message on a dark band that fades in, stays and fades out.
// The danger toast is the same with a cold red band.
#include <string>

#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "ui/ui_fade_controller.hpp"

class HintUI : public engine::Component {
  public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    // Decides how long the toast shows (in, stay, out).
    engine::Ref<UIFadeController> fade;

    // Brings the toast to the front and shows the message; a toast still showing takes the new text.
    void Open(const std::string& message);
    bool IsShowing() const { return gameObject()->activeSelf(); }

    // Builds a toast in the shell's look; danger gives the red variant.
    static HintUI* Create(engine::GameObject* parent, std::string name, bool danger);

  private:
    void FitBackground();
};
