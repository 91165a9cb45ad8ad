#pragma once
// The story dialogue's view: the steward speaks from the left panel, the curator from the
// right; each line is typed one character every 0.03 s, a tap anywhere completes the line or
// goes on, the skip button ends the dialogue.
#include <functional>
#include <string>

#include "engine/render/texture.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"

class DialogueUI : public engine::Component {
  public:
    struct Side {
        engine::Ref<engine::GameObject> panel, continueArrow;
        engine::Ref<engine::Text> nameText, lineText;
        engine::Ref<engine::Image> picture;
    };
    Side left, right;
    engine::Ref<engine::Button> nextBtn, skipBtn;
    float charInterval = 0.03f;

    void Show(const std::string& text, const std::string& name, bool npcLeft, engine::SpritePtr icon,
              std::function<void()> onNext, std::function<void()> onSkip);
    void Hide();
    bool IsTyping() const { return typing_; }
    // Shows the whole line at once.
    void CompleteLine();

    // The dialogue canvas of a scene with its view, hidden.
    static DialogueUI* Build(engine::GameObject* canvas);

  protected:
    void Start() override;

  private:
    engine::Routine Type(std::string full);
    void ShowArrows();
    Side& Shown() { return npcLeft_ ? left : right; }
    engine::RoutineHandle typingRoutine_;
    bool typing_ = false;
    bool npcLeft_ = true;
    bool wired_ = false;
    std::string fullText_;
    std::function<void()> onNext_, onSkip_;
};
