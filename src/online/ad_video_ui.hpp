#pragma once
// The local advert service's full-screen "video" (Persistent/AdVideo): a short lamp-lit film
// drawn by the game, a progress bar ("Progress"), the seconds left ("SecondsText") and a close
// "×" ("CloseBtn"). It drives the service's clock every frame and mutes the game's sound while
// a video shows. Closing before the reward point rewards nothing.
#include <string>

#include "core/singleton_component.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"

namespace platform {
class LocalAdService;
}

class AdVideoUI : public SingletonComponent<AdVideoUI> {
  public:
    static constexpr int kSortingOrder = 950;  // above every screen and popup

    // Builds the screen on `root` (a persistent-scene object named "AdVideo").
    static AdVideoUI* Create(engine::GameObject* root);

    // The text under the bar for a video `elapsed` seconds into `duration`.
    static std::string SecondsLabel(float elapsed, float duration, bool rewarded);

  protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    platform::LocalAdService* Service() const;
    void Show(bool show);
    void Animate(float elapsed, float duration);

    engine::Ref<engine::GameObject> film_;
    engine::Ref<engine::Image> lamp_;
    engine::Ref<engine::GameObject> halo_;
    engine::Ref<engine::Image> seal_;
    engine::Ref<engine::Text> caption_;
    engine::Ref<engine::Image> progressFill_;
    engine::Ref<engine::Text> secondsText_;
    engine::Ref<engine::Button> closeButton_;
    bool showing_ = false;
    bool mutedAudio_ = false;
};
