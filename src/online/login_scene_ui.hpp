#pragma once
// The login screen of the store-platform build: after a 3 s rest the sign-in button answers; a
// player the platform remembers is signed in at once (age check, then play). The button signs
// in through the platform's page, passes the age check, brings the cloud save down and loads.
// One sign-in at a time: the button stays silent while one runs and answers again after a
// failure; once the game is loading it stays silent.
#include "engine/runtime/object.hpp"
#include "engine/runtime/routine.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

class LoginSceneUI : public engine::Component {
  public:
    static constexpr float kRestSeconds = 3.0f;
    static constexpr int kComplianceTimeout = 10;

    engine::Ref<engine::Button> taptapBtn;
    engine::Ref<engine::Text> versionText;

    LoginSceneUI() = default;
    LoginSceneUI(engine::Button* button, engine::Text* version) : taptapBtn(button), versionText(version) {}

    void TapTapLogin();
    bool Busy() const { return busy_; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Routine CheckPlatform();
    engine::Routine OnTapLoginClicked();
    engine::Routine InteractiveLogin();
    void SetBusy(bool busy);
    void Refresh();
    bool busy_ = false;
    bool rested_ = false;
    bool loading_ = false;
};
