#pragma once
// The wish screen ("Prefabs/WishUI"): one item per unlockable feature of the advert unlock
// lines. An unlocked step shows its full count, the line's current step its progress and the
// watch button, a later step is hidden. While shown it follows every watched unlock advert.
#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "online/model/ad_types.hpp"

class WishItem : public engine::Component {
  public:
    UnlockFeature unlockFeature = UnlockFeature::BattleSpeed2x;
    engine::Ref<engine::GameObject> HavaUnlockHint, UnlockHint;
    engine::Ref<engine::Button> LookAdBtn;
    engine::Ref<engine::Text> progressText;

    void Refresh();
    void OnClickWatchAd();

  protected:
    void Start() override;

  private:
    bool wired_ = false;
};

class WishUI : public engine::Component {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/WishUI";

    std::vector<engine::Ref<WishItem>> wishItems;
    engine::Ref<engine::Button> backBtn;

    void RefreshAll();

    static engine::GameObject* Build(engine::GameObject* parent);

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool wired_ = false;
};
