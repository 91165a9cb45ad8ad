#pragma once
// The review and share reward panel ("Prefabs/RewardUI"): the reward of the current engagement
// stage with its action (rate or share) and, once the action is done, the claim button.
#include "engine/runtime/object.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

enum class TapTapEntryStage : int;

class SystemRewardUI : public engine::Component {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/RewardUI";

    engine::Ref<engine::Text> titleText, contentText, actionText;
    engine::Ref<engine::Button> actionBtn, claimBtn, backBtn;
    engine::Ref<engine::GameObject> rewardList;

    static engine::GameObject* Build(engine::GameObject* parent);
    static void RegisterPrefab();
    void UpdateUI();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnStage(TapTapEntryStage) { UpdateUI(); }
    void Wire();
    bool wired_ = false;
};
