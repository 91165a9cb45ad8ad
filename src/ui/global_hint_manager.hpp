#pragma once
// The one place that shows toasts, the danger toast, confirmations, the loading and uploading
// notices, the item list popup and every screen opened on demand. Lives in the persistent scene.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/player/player_info.hpp"
#include "core/singleton_component.hpp"
#include "ui/box_popup_ui.hpp"
#include "ui/hint_ui.hpp"
#include "ui/loading_ui.hpp"
#include "ui/open_ui.hpp"
#include "ui/uploading_ui.hpp"

class GlobalHintManager : public SingletonComponent<GlobalHintManager> {
  public:
    static constexpr int kSortingOrder = 900;

    engine::Ref<BoxPopupUI> boxPopup;
    engine::Ref<HintUI> hint;
    engine::Ref<HintUI> dangerHint;
    engine::Ref<LoadingUI> loadingUI;
    engine::Ref<UploadingUI> uploadingUI;
    engine::Ref<engine::GameObject> screensParent;
    engine::Ref<engine::GameObject> popupParent;
    ScreenCache uiCache;

    // Every caller passes 2 s; the toast's own fade decides how long it shows.
    void ShowHint(const std::string& message, float duration = 2.0f);
    void ShowDangerHint(const std::string& message, float duration = 2.0f);
    // A normal toast shown at the end of this frame.
    void DelayedShowHint(const std::string& message);
    void ShowLoadingUI(const std::string& message, float duration = 2.0f);
    void ShowUploadingUI(const std::string& message, float duration = 5.0f);
    void CloseLoadingUI();
    void CloseUploadingUI();
    void ShowBoxPopup(const std::string& message, const std::string& title, const std::string& leftText,
                      std::function<void()> onLeft, const std::string& rightText,
                      std::function<void()> onRight);
    void ShowSellPopup(const std::map<int, int>& itemDic, const std::string& leftText,
                       std::function<void()> onLeft, const std::string& rightText,
                       std::function<void(float)> onRight, float coin);
    void ShowFillPopup(const std::map<int, int>& itemDic, const std::string& leftText,
                       std::function<void()> onLeft, const std::string& rightText,
                       std::function<void(float)> onRight, float coin);

    void PlayerDeathHint(int survivalDays, int officeIndex, bool isResurrection);
    void GameOverHint();
    void DailySettlement(SettleType settleType, float interest, float addSealValue);
    // The settlement with the values the day's end applied; the museum reloads after the delay.
    void DailySettlement(SettleType settleType, int survivalDays, int sanValue, int sanAdd, float sealValue,
                         float sealAdd, float coinValue, float coinAdd);

    engine::GameObject* OpenArchivesUI();
    engine::GameObject* OpenGiftUI();
    engine::GameObject* OpenLeaderboardUI();
    engine::GameObject* OpenWishUI();
    engine::GameObject* OpenPlayerInfoUI();
    engine::GameObject* OpenGMUI();
    engine::GameObject* OpenRewardUI();
    engine::GameObject* OpenSettingUI();
    engine::GameObject* TestFillItem();
    // The shared opener: "Prefabs/…" path -> screen (cached until the next scene load).
    engine::GameObject* OpenUI(std::string_view path);

    // Seconds between the settlement screen and the museum reloading.
    static constexpr float kSettlementReturnDelay = 3.0f;

  protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;

  private:
    // Opens a screen the player may leave with Escape (or the back key).
    engine::GameObject* OpenClosable(std::string_view path);
    void OnAfterSceneLoad();
    IItemPopup* ItemPopup();
    engine::Routine ShowHintLater(std::string message);
    engine::Routine ReturnToMuseum();
    engine::Ref<engine::GameObject> itemPopup_;
};
