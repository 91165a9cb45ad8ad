#pragma once
// The settings screen: music and sound volume sliders, the gift-code entry and the link to the
// players' community group. Opened through the screen opener by its prefab path.
#include <functional>
#include <string>

#include "engine/runtime/object.hpp"

namespace engine {
class Slider;
class Button;
}  // namespace engine

class SettingUI : public engine::Component {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/SettingUI";
    // The settings key of content/platform.json holding the community link.
    static constexpr const char* kCommunityKey = "communityUrl";

    engine::Ref<engine::Slider> bgmSlider, sfxSlider;
    engine::Ref<engine::Button> closeButton, giftButton, communityButton;

    // Builds the screen (hidden or shown as the caller decides) under parent; returns its root.
    static engine::GameObject* Build(engine::GameObject* parent);
    // Registers the screen under kPrefabPath.
    static void RegisterPrefab();

    // Opens a link in the system browser; replaceable for tests.
    static std::function<void(const std::string&)>& UrlOpener();
    // Opens the gift-code screen (through the hint manager's opener); replaceable for tests.
    static std::function<void()>& GiftScreenOpener();

    void Close();

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void Wire();
    void SyncSliders();
    bool wired_ = false;
};
