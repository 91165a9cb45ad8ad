#pragma once
// Gift codes: the services (the publisher's signed web request through the store platform, or
// the offline code of a build without it) and the gift screen ("Prefabs/GiftUI") opened from
// the settings screen: type a code, 领取, see what it gave.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/object.hpp"
#include "engine/runtime/routine.hpp"
#include "online/model/gift_code.hpp"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

class IGiftCodeService {
  public:
    virtual ~IGiftCodeService() = default;
    // Calls back once with the outcome before the routine ends, or not at all when the reply
    // could not be read.
    virtual engine::Routine RedeemGiftCode(std::string giftCode,
                                           std::function<void(GiftCodeResult)> callback) = 0;
};

class TapTapGiftCodeService : public IGiftCodeService {
  public:
    TapTapGiftCodeService(std::string clientId, std::string characterId, std::string endpoint);
    engine::Routine RedeemGiftCode(std::string giftCode,
                                   std::function<void(GiftCodeResult)> callback) override;
    static std::int64_t GetTimestamp();

  private:
    std::string clientId_, characterId_, endpoint_;
};

class LocalGiftCodeService : public IGiftCodeService {
  public:
    explicit LocalGiftCodeService(std::string offlineCode) : code_(std::move(offlineCode)) {}
    engine::Routine RedeemGiftCode(std::string giftCode,
                                   std::function<void(GiftCodeResult)> callback) override;

  private:
    std::string code_;
};

class GiftUI : public engine::Component {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/GiftUI";

    engine::Ref<engine::InputField> inputText;
    engine::Ref<engine::Button> backBtn, receiveBtn, yesBtn;
    engine::Ref<engine::GameObject> textP, rewardP, rewardItemParent;
    std::unique_ptr<IGiftCodeService> giftService;
    bool isLogin = false;
    bool isRequesting = false;

    static engine::GameObject* Build(engine::GameObject* parent);
    static void RegisterPrefab();
    // Settings: the gift service's address ("" = the store platform's own) and the offline code.
    static std::string& Endpoint();
    static std::string& OfflineCode();

    void ReceiveGift();
    void RefreshRewardItems(const gift_code::Granted& granted, const std::vector<GiftReward>& rewards);
    void ShowInputPage();

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    engine::Routine Init();
    engine::Routine RedeemRoutine(std::string code);
    void CreateRewardItemUI(int index, int count, const std::string& name, int quantity);
};
