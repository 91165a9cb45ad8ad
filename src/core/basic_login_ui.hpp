#pragma once
// The login screen until the store-platform sign-in exists: a start button and the version.
// On its first frame the button rests for 3 seconds and the load sequence starts at once, as
// the login screen does in a build without the store platform.
#include "engine/runtime/object.hpp"
#include "engine/runtime/routine.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

class BasicLoginUI : public engine::Component {
  public:
    engine::Ref<engine::Button> loginBtn;
    engine::Ref<engine::Text> versionText;

    BasicLoginUI() = default;
    BasicLoginUI(engine::Button* button, engine::Text* version) : loginBtn(button), versionText(version) {}

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Routine RestButton();
};
