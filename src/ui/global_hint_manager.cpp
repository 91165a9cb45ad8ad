/*
 * Owns one canvas of shared overlays and passes requests on to them. The toasts, notices and
 * confirmation box are built once on awake, while full screens are opened by path through uiCache,
 * which is emptied after each scene load. The item popup is made on first use and held outside
 * that cache. Widgets are reached through Refs that are tested first, so a request to one that is
 * gone does nothing.
 */
#include "ui/global_hint_manager.hpp"

#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/player/death_leaderboard.hpp"
#include "core/save/game_data.hpp"
#include "core/scene_controller_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/ui_build.hpp"
#include "ui/shell_style.hpp"

void GlobalHintManager::OnSingletonAwake() {
    engine::GameObject* self = gameObject();
    // The transform and canvas are added only when absent, so this works on a bare object as well
    // as on one already set up.
    if (!self->GetComponent<engine::RectTransform>()) self->AddComponent<engine::RectTransform>();
    auto* canvas = self->GetComponent<engine::Canvas>();
    if (!canvas) canvas = self->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    // Screens first, popups and notices above them, toasts on top.
    screensParent = shell::Node(self, "Screens");
    popupParent = shell::Node(self, "Popups");
    boxPopup = BoxPopupUI::Create(self);
    loadingUI = LoadingUI::Create(self);
    uploadingUI = UploadingUI::Create(self);
    hint = HintUI::Create(self, "HintUI", false);
    dangerHint = HintUI::Create(self, "DangerHintUI", true);
    EventHandler::AfterSceneLoadEvent.Subscribe(this, &GlobalHintManager::OnAfterSceneLoad);
}

void GlobalHintManager::OnDestroy() {
    // Only the registered instance unsubscribes and clears its cache; any other one leaves at
    // once.
    if (!IsRegisteredInstance()) return;
    EventHandler::AfterSceneLoadEvent.Unsubscribe(this, &GlobalHintManager::OnAfterSceneLoad);
    uiCache.Clear();
}

void GlobalHintManager::OnAfterSceneLoad() { uiCache.Clear(); }

// The duration is accepted but not used, here and in the danger, loading and uploading calls:
// passing 5 instead of 2 changes nothing.
void GlobalHintManager::ShowHint(const std::string& message, float) {
    if (HintUI* h = hint.get()) h->Open(message);
}

void GlobalHintManager::ShowDangerHint(const std::string& message, float) {
    if (HintUI* h = dangerHint.get()) h->Open(message);
}

// The message is a copy, because the caller's string may be gone when the coroutine resumes on the
// next frame.
engine::Routine GlobalHintManager::ShowHintLater(std::string message) {
    co_await engine::NextFrame{};
    ShowHint(message, 2.0f);
}

void GlobalHintManager::DelayedShowHint(const std::string& message) { StartRoutine(ShowHintLater(message)); }

void GlobalHintManager::ShowLoadingUI(const std::string& message, float) {
    if (LoadingUI* l = loadingUI.get()) l->Open(message);
}

void GlobalHintManager::ShowUploadingUI(const std::string& message, float) {
    if (UploadingUI* u = uploadingUI.get()) u->Open(message);
}

void GlobalHintManager::CloseLoadingUI() {
    if (LoadingUI* l = loadingUI.get()) l->CloseImmediately();
}

void GlobalHintManager::CloseUploadingUI() {
    if (UploadingUI* u = uploadingUI.get()) u->CloseImmediately();
}

void GlobalHintManager::ShowBoxPopup(const std::string& message, const std::string& title,
                                     const std::string& leftText, std::function<void()> onLeft,
                                     const std::string& rightText, std::function<void()> onRight) {
    if (BoxPopupUI* p = boxPopup.get())
        p->Show(message, title, leftText, std::move(onLeft), rightText, std::move(onRight));
}

// Returns the one popup shared by selling and filling, creating it when there is none. Null means
// the prefab or its object could not be had, and the callers then drop the request without running
// either callback.
IItemPopup* GlobalHintManager::ItemPopup() {
    // Made once among the screens (below the confirmations it may open); it outlives scene loads
    // like the manager itself.
    if (engine::GameObject* o = itemPopup_.get()) return ScreenPart<IItemPopup>(o);
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/ItemPopupUI");
    // An entry without a build function counts as missing too, since calling it would fail.
    if (!prefab || !prefab->instantiate) {
        engine::Log::Error("未找到UI预制体: Prefabs/ItemPopupUI");
        return nullptr;
    }
    engine::GameObject* o = prefab->instantiate(screensParent.get());
    if (!o) return nullptr;
    itemPopup_ = o;
    return ScreenPart<IItemPopup>(o);
}

void GlobalHintManager::ShowSellPopup(const std::map<int, int>& itemDic, const std::string& leftText,
                                      std::function<void()> onLeft, const std::string& rightText,
                                      std::function<void(float)> onRight, float coin) {
    if (IItemPopup* p = ItemPopup()) {
        // The same popup also serves ShowFillPopup, so the mode is set again on every call, before
        // the items are shown.
        p->SellInit();
        p->Show(itemDic, leftText, std::move(onLeft), rightText, std::move(onRight), coin);
    }
}

void GlobalHintManager::ShowFillPopup(const std::map<int, int>& itemDic, const std::string& leftText,
                                      std::function<void()> onLeft, const std::string& rightText,
                                      std::function<void(float)> onRight, float coin) {
    if (IItemPopup* p = ItemPopup()) {
        p->FillInit();
        p->Show(itemDic, leftText, std::move(onLeft), rightText, std::move(onRight), coin);
    }
}

engine::GameObject* GlobalHintManager::OpenUI(std::string_view path) {
    // Falls back to the manager's own object when the screens node is gone, so the screen still
    // lands on this canvas.
    return uiCache.Open(path, screensParent.get() ? screensParent.get() : gameObject());
}

void GlobalHintManager::PlayerDeathHint(int survivalDays, int officeIndex, bool isResurrection) {
    if (auto* s = ScreenPart<IPlayerDeathScreen>(OpenUI("Prefabs/PlayerDeathUI")))
        s->Init(survivalDays, officeIndex, isResurrection);
}

// Sums the survival days over the leaderboard's records and counts them: records of 3, 5 and 10
// days give 18 and 3. Without a leaderboard both stay 0 and the screen still opens.
void GlobalHintManager::GameOverHint() {
    int total = 0, count = 0;
    if (const DeathLeaderboard* board = GameData::deathLeaderboard()) {
        for (const auto& r : board->records) total += r.survivalDays;
        count = static_cast<int>(board->records.size());
    }
    if (auto* s = ScreenPart<IGameOverScreen>(OpenUI("Prefabs/GameOverUI"))) s->Init(total, count);
}

// Fills in the current values from GameData for the full overload. Mind the order: addSealValue
// goes to sealAdd, while interest comes last as coinAdd. Nothing is added to the game data here;
// the amounts are only handed to the screen.
void GlobalHintManager::DailySettlement(SettleType settleType, float interest, float addSealValue) {
    DailySettlement(settleType, GameData::SurvivalDays(), GameData::SanValue(), Settings::recoverSan,
                    GameData::SealValue(), addSealValue, GameData::Coin(), interest);
}

void GlobalHintManager::DailySettlement(SettleType settleType, int survivalDays, int sanValue, int sanAdd,
                                        float sealValue, float sealAdd, float coinValue, float coinAdd) {
    if (auto* s = ScreenPart<IDailySettlementScreen>(OpenUI("Prefabs/DailySettlementUI")))
        s->Init(settleType, survivalDays, sanValue, sanAdd, sealValue, sealAdd, coinValue, coinAdd);
    // The day goes on even without the screen: the museum reloads either way.
    StartRoutine(ReturnToMuseum());
}

// The wait gives the player 3 seconds with the settlement screen. The scene manager is looked up
// only afterwards, so no pointer to it is held across the wait.
engine::Routine GlobalHintManager::ReturnToMuseum() {
    co_await engine::WaitForSeconds{kSettlementReturnDelay};
    if (SceneControllerManager* scenes = SceneControllerManager::Instance())
        scenes->FadeAndLoadScene("MuseumScene");
}

namespace {

// The screen's own close button, when it has one: Escape should do what it does.
engine::Button* FindCloseButton(engine::GameObject* o) {
    // The test is on the start of the name, so "CloseBtn" matches and "BtnClose" does not. The
    // first match wins, which makes child names and their order matter to Escape.
    for (engine::Button* b : o->GetComponentsInChildren<engine::Button>(true)) {
        const std::string& n = b->gameObject()->name();
        if (n.rfind("Close", 0) == 0 || n.rfind("close", 0) == 0) return b;
    }
    return nullptr;
}

}  // namespace

engine::GameObject* GlobalHintManager::OpenClosable(std::string_view path) {
    engine::GameObject* screen = OpenUI(path);
    // A cached screen comes back with its handler already attached; without this test each
    // reopening would add another one.
    if (screen && !screen->GetComponent<engine::CloseOnEscape>()) {
        auto* esc = screen->AddComponent<engine::CloseOnEscape>();
        // A Ref is captured rather than a raw pointer, so the handler finds null once the screen
        // has been destroyed.
        engine::Ref<engine::GameObject> ref = screen;
        esc->onEscape = [ref] {
            engine::GameObject* o = ref.get();
            if (!o) return;
            // Pressing the button runs the screen's own closing work: for the GM panel that is
            // GMUI::Close, which saves before hiding. A screen without a close button, or with one
            // that cannot be pressed now, is just hidden.
            if (engine::Button* close = FindCloseButton(o); close && close->IsInteractable())
                close->Press();
            else
                o->SetActive(false);
        };
    }
    return screen;
}

// The death, game-over and settlement screens lead the game on and are not left with Escape.
engine::GameObject* GlobalHintManager::OpenArchivesUI() { return OpenClosable("Prefabs/ArchivesUI"); }
engine::GameObject* GlobalHintManager::OpenGiftUI() { return OpenClosable("Prefabs/GiftUI"); }
engine::GameObject* GlobalHintManager::OpenLeaderboardUI() {
    return OpenClosable("Prefabs/Leaderboard/LeaderboardUI");
}
engine::GameObject* GlobalHintManager::OpenWishUI() { return OpenClosable("Prefabs/WishUI"); }
engine::GameObject* GlobalHintManager::OpenPlayerInfoUI() { return OpenClosable("Prefabs/PlayerInfoUI"); }
engine::GameObject* GlobalHintManager::OpenGMUI() { return OpenClosable("Prefabs/GMUI"); }
engine::GameObject* GlobalHintManager::OpenRewardUI() { return OpenClosable("Prefabs/RewardUI"); }
engine::GameObject* GlobalHintManager::OpenSettingUI() { return OpenClosable("Prefabs/SettingUI"); }
engine::GameObject* GlobalHintManager::TestFillItem() { return OpenClosable("Prefabs/TestFillRuinsUI"); }
