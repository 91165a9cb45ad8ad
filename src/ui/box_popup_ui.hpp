#pragma once
// The two-button confirmation popup: a title, a message, a left and a right button and a close button.
#include <functional>
#include <string>

#include "engine/ui/widgets.hpp"

class BoxPopupUI : public engine::Component {
  public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Button> leftButton;
    engine::Ref<engine::Button> rightButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> leftText;
    engine::Ref<engine::Text> rightText;

    // The left button shows only with a text and an action; the right one only with a text,
    // and without an action it just closes.
    void Show(const std::string& message, const std::string& title, const std::string& left,
              std::function<void()> onLeft, const std::string& right, std::function<void()> onRight);
    void Close();
    bool IsShown() const { return gameObject()->activeSelf(); }

    // Builds the popup's widgets in the shell's look under parent; the popup starts hidden.
    static BoxPopupUI* Create(engine::GameObject* parent);

  protected:
    void Start() override;

  private:
    void ClearButtons();
    void Run(bool left);
    std::function<void()> onLeft_, onRight_;
    int shown_ = 0;  // counts Show calls, so an action that opens a new confirmation keeps it open
};
