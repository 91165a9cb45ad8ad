/*
 * Turns a typed gift code into a granted reward and a row of reward cards. Build wires an inactive
 * tree of widgets to a GiftUI component, and Init then picks the service: the offline one outside
 * the store build, or the web one once an account and a usable address are known. A press on the
 * receive button runs RedeemRoutine, which waits for the service and handles its callback. Success
 * queues the grant, the save and the switch to the reward page on the main thread, while failure
 * shows a hint. isRequesting keeps one request at a time, and isLogin with giftService tells
 * whether redeeming can start at all.
 */
#include "online/gift_ui.hpp"

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/main_thread_queue.hpp"
#include "core/model/platform_utils.hpp"
#include "core/model/utc_time.hpp"
#include "core/save/game_data.hpp"
#include "core/save_load_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/net/http_client.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "online/model/privilege_manager.hpp"
#include "online/online_services.hpp"
#include "online/online_widgets.hpp"
#include "online/taptap_entry_manager.hpp"
#include "platform/http_store_platform.hpp"
#include "ui/art_kit.hpp"
#include "ui/button_sound.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"
#include "ui/theme.hpp"

using namespace engine;
using online_ui::Place;

namespace {

// Shows the text for two seconds; without a hint manager the message is dropped.
void Hint(const std::string& text) {
    if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint(text, 2.0f);
}

}  // namespace

// ---- services --------------------------------------------------------------------------------

TapTapGiftCodeService::TapTapGiftCodeService(std::string clientId, std::string characterId,
                                             std::string endpoint)
    : clientId_(std::move(clientId)), characterId_(std::move(characterId)), endpoint_(std::move(endpoint)) {}

std::int64_t TapTapGiftCodeService::GetTimestamp() { return utc_time::UnixNow(); }

// Posts the signed request and waits for the reply without blocking the game. There are three
// outcomes: a readable 2xx reply calls back with its result, an unreadable 2xx reply ends the
// routine without a callback, and anything else calls back with a failure. RedeemRoutine relies on
// that silent middle case.
Routine TapTapGiftCodeService::RedeemGiftCode(std::string giftCode,
                                              std::function<void(GiftCodeResult)> callback) {
    net::Request rq;
    rq.method = "POST";
    rq.url = endpoint_ + gift_code::kPath;
    rq.headers.push_back({"Content-Type", "application/json"});
    rq.body =
        gift_code::RequestBody(clientId_, giftCode, characterId_, gift_code::GenerateNonce(), GetTimestamp());
    // The wait below has no time limit of its own, so the limit has to be set on the request.
    rq.totalTimeoutSeconds = 10;
    // Shared with the network callback, so a reply that arrives after this routine has been
    // stopped still writes to live memory.
    auto reply = std::make_shared<std::optional<net::Response>>();
    net::Client::Send(std::move(rq), [reply](net::Response r) { *reply = std::move(r); });
    // Kept out of the co_await expression because of the GCC 12 double destruction noted in
    // RedeemRoutine; here it would release the shared reply twice.
    auto answered = [reply] { return reply->has_value(); };
    co_await WaitUntil{answered};
    // The reference stays valid to the end because the routine itself holds reply.
    const net::Response& r = **reply;
    if (r.transportError == 0 && r.status >= 200 && r.status < 300) {
        if (auto result = gift_code::ConvertToResult(r.body)) callback(std::move(*result));
        co_return;
    }
    // An HTTP error such as 400 may carry an explanation in its body, so that is passed on; after
    // a transport error there is no body to use and an empty text goes instead.
    callback(gift_code::FailureResult(r.transportError == 0 ? r.body : ""));
}

// Answers after a short delay, so the screen goes through the same waiting state as with the web
// service. Unlike that service, it calls back on both paths.
Routine LocalGiftCodeService::RedeemGiftCode(std::string giftCode,
                                             std::function<void(GiftCodeResult)> callback) {
    co_await WaitForSecondsRealtime{0.2f};
    GiftCodeResult r;
    // The match is exact, including case and spaces. An empty setting matches nothing, so clearing
    // it turns offline codes off.
    if (!code_.empty() && giftCode == code_) {
        r.success = true;
        r.message = "成功";
        // The names follow the scheme that CreateRewardItemUI reads: "coin", "ad" for days without
        // adverts, or an item code in digits.
        r.rewards = {{"coin", 100000}, {"10001", 2}, {"20413", 2}, {"ad", 1}};
    } else {
        r.error = 1;
        r.message = "礼包码无效";
    }
    callback(std::move(r));
}

// ---- screen ----------------------------------------------------------------------------------

std::string& GiftUI::Endpoint() {
    static std::string s;
    return s;
}
// Init copies this value into the service, so a change reaches only screens that initialise
// afterwards.
std::string& GiftUI::OfflineCode() {
    static std::string s = "sealmuseum001";
    return s;
}

GameObject* GiftUI::Build(GameObject* parent) {
    GameObject* root = online_ui::MakePage(parent, "GiftUI", "礼包兑换", {900, 1000}).root;
    // The tree stays inactive until the end of Build, so OnEnable does not call ShowInputPage
    // while the fields are still unset.
    root->SetActive(false);
    auto* ui = root->AddComponent<GiftUI>();
    GameObject* textPanel = shell::Node(root, "TextP");
    RectOf(textPanel)->Place({0.5f, 0.5f}, {0, 230}, {760, 80});
    shell::Label(textPanel, "Text", "输入礼包码，领取金币、物品与免广告天数", 34, TextAnchor::MiddleCenter,
                 theme::kParchmentDim)
        ->raycastTarget = false;
    ui->textP = textPanel;
    InputField* input = online_ui::InputBox(root, "InputText", "请输入礼包码", {720, 110}, 32);
    Place(input->gameObject(), {0.5f, 0.5f}, {0, 100});
    ui->inputText = input;
    Button* receive = shell::TextButton(root, "ReceiveBtn", "领取", {520, 130});
    Place(receive->gameObject(), {0.5f, 0.5f}, {0, -80});
    Button* back = shell::TextButton(root, "BackBtn", "返回", {400, 110}, shell::ButtonKind::Secondary);
    Place(back->gameObject(), {0.5f, 0.5f}, {0, -400});
    GameObject* rewardPage = ui::CreateUiObject("RewardPage", root, true);
    GameObject* caption = shell::Node(rewardPage, "Caption");
    RectOf(caption)->Place({0.5f, 0.5f}, {0, 260}, {760, 70});
    shell::Label(caption, "Text", "领取成功", 44, TextAnchor::MiddleCenter, theme::kWarm)->raycastTarget =
        false;
    GameObject* list = ui::CreateUiObject("Rewards", rewardPage, false);
    RectOf(list)->Place({0.5f, 0.5f}, {0, 60}, {820, 230});
    Button* confirm = shell::TextButton(rewardPage, "ConfirmBtn", "确定", {520, 130});
    Place(confirm->gameObject(), {0.5f, 0.5f}, {0, -200});
    for (Button* b : {receive, back, confirm}) b->gameObject()->AddComponent<ButtonSound>();
    ui->receiveBtn = receive;
    ui->backBtn = back;
    ui->yesBtn = confirm;
    ui->rewardP = rewardPage;
    ui->rewardItemParent = list;
    // The listeners hold a Ref and test it, so a click after the component is gone does nothing.
    receive->onClick.AddListener([ref = Ref<GiftUI>(ui)] {
        if (ref) ref->ReceiveGift();
    });
    back->onClick.AddListener([ref = Ref<GiftUI>(ui)] {
        // Hides the screen instead of destroying it; OnEnable brings the input page back when it
        // is shown again.
        if (ref) ref->gameObject()->SetActive(false);
    });
    confirm->onClick.AddListener([ref = Ref<GiftUI>(ui)] {
        if (ref) ref->ShowInputPage();
    });
    rewardPage->SetActive(false);
    root->SetActive(true);
    return root;
}

void GiftUI::RegisterPrefab() {
    Resources::RegisterPrefab(kPrefabPath, [](GameObject* parent) { return Build(parent); });
}

void GiftUI::OnEnable() { ShowInputPage(); }

void GiftUI::Start() { StartRoutine(Init()); }

namespace {

// The gift service's address: the setting, else the store platform's own service.
std::string GiftEndpoint() {
    // A setting wins over the platform's address. Either one must pass the URL check, and a
    // refused setting gives an empty result instead of falling back to the platform.
    std::string url = GiftUI::Endpoint();
    if (url.empty())
        if (auto* http = dynamic_cast<platform::HttpStorePlatform*>(OnlineServices::Platform()))
            url = http->BaseUrl();
    if (url.empty()) return "";
    if (std::string why = net::CheckUrl(url); !why.empty()) {
        Log::Warning("礼包服务地址不可用: " + why);
        return "";
    }
    return url;
}

}  // namespace

// Until this has finished, isLogin is false and a redeem attempt gets the "unavailable" hint. The
// same state remains if there is no entry manager, no account or no usable address.
Routine GiftUI::Init() {
    if (!PlatformUtils::IsAndroidTapTap()) {
        giftService = std::make_unique<LocalGiftCodeService>(OfflineCode());
        isLogin = true;
        co_return;
    }
    TapTapEntryManager* entry = TapTapEntryManager::Instance();
    if (!entry) {
        Log::Error("GiftUI Init Failed: 平台服务未启动");
        co_return;
    }
    // The account lookup may take several frames, and the screen can already be used meanwhile.
    auto account = co_await entry->GetCurrentTapAccount();
    const std::string endpoint = GiftEndpoint();
    if (account && !endpoint.empty()) {
        giftService =
            std::make_unique<TapTapGiftCodeService>(PlatformUtils::ClientId(), account->unionId, endpoint);
        isLogin = true;
    }
}

// Also undoes RefreshRewardItems. The typed text is left in the box, and the title and back button
// belong to both pages.
void GiftUI::ShowInputPage() {
    if (rewardP) rewardP->SetActive(false);
    for (auto* o : {inputText ? inputText->gameObject() : nullptr,
                    receiveBtn ? receiveBtn->gameObject() : nullptr, textP.get()})
        if (o) o->SetActive(true);
}

void GiftUI::ReceiveGift() {
    if (isRequesting || !inputText || inputText->text.empty()) return;
    // Set before the routine starts, so a second press cannot send the same code twice. Each way
    // out of RedeemRoutine has to clear it again.
    isRequesting = true;
    StartRoutine(RedeemRoutine(inputText->text));
}

// Takes the code by value, so edits in the input box during the request do not change what is
// sent.
Routine GiftUI::RedeemRoutine(std::string code) {
    if (!isLogin || !giftService) {
        Hint(gift_code::kUnavailable);
        isRequesting = false;
        co_return;
    }
    // Tells a service that reported a failure from one that ended without calling back. It is
    // shared because the callback and this routine both use it.
    auto called = std::make_shared<bool>(false);
    Ref<GiftUI> self(this);
    // Named first: GCC 12 destroys a capturing lambda made inside a co_await expression twice.
    auto onResult = [called, self](GiftCodeResult result) {
        *called = true;
        // Cleared on success and failure alike, before the queued grant runs.
        if (self) self->isRequesting = false;
        if (!result.success) {
            Log::Info("领取失败：" + result.message);
            Hint(result.message);
            return;
        }
        // The grant belongs to the game, not to the screen: it happens even if the screen is gone.
        MainThreadQueue::Enqueue([self, rewards = result.rewards] {
            Log::Info("RefreshRewardItems1");
            gift_code::Granted granted;
            PlayerInfo* player = GameData::player();
            Inventory* backpack = GameData::GetPlayerInventory();
            Inventory* warehouse = GameData::GetMuseumInventory();
            // The grant needs the player and both inventories; if one is missing, nothing is given
            // or saved.
            if (player && backpack && warehouse) {
                granted = gift_code::Grant(
                    rewards, *player, *backpack, *warehouse,
                    [](int c) {
                        return ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(c) != nullptr;
                    },
                    [](int days) { PrivilegeManager::Instance().AddNoAdsDays(days); });
                // Saved straight after the grant, so closing the game next does not lose a code
                // already used up at the service. The event then passes the changed player data to
                // its listeners.
                if (auto* saves = SaveLoadManager::Instance()) saves->SaveCurrentGame();
                EventHandler::CallUpdatePlayerInfoEvent(*player);
            }
            if (self) self->RefreshRewardItems(granted, rewards);
        });
    };
    co_await giftService->RedeemGiftCode(code, std::move(onResult));
    // Reached without a callback when, for example, a 200 reply has a body that cannot be read.
    // The flag must be cleared here too, or the receive button would stay dead.
    if (!*called) {
        isRequesting = false;
        Log::Error("礼包接口异常");
        Hint(gift_code::kUnavailable);
    }
}

// Swaps the input widgets for the reward page and rebuilds the row. Cards follow the reward list
// itself, so an entry that grants nothing still gets a card.
void GiftUI::RefreshRewardItems(const gift_code::Granted&, const std::vector<GiftReward>& rewards) {
    if (rewardP) rewardP->SetActive(true);
    for (auto* o : {inputText ? inputText->gameObject() : nullptr,
                    receiveBtn ? receiveBtn->gameObject() : nullptr, textP.get()})
        if (o) o->SetActive(false);
    // Removes the cards of an earlier redemption. Counting down keeps the remaining indexes valid
    // even if a child leaves the list at once.
    if (GameObject* list = rewardItemParent.get())
        for (std::size_t i = list->childCount(); i-- > 0;) engine::Destroy(list->GetChild(i));
    int index = 0;
    for (const GiftReward& r : rewards)
        CreateRewardItemUI(index++, static_cast<int>(rewards.size()), r.name, r.number);
}

namespace {
SpritePtr UnknownRewardSprite() {
    art::ItemLook look;
    look.name = "?";
    look.type = ItemType::展品;
    return engine::Sprite::Whole(art::ItemShadow(look), 1.0f, "unknown-reward");
}
}  // namespace

// Adds one card, choosing picture and text by the reward's name. The two fixed names are tested
// before the name is read as an item code; a code without an entry in the item configuration ends
// up in the last branch.
void GiftUI::CreateRewardItemUI(int index, int count, const std::string& name, int quantity) {
    GameObject* list = rewardItemParent.get();
    if (!list) return;
    // Centres the row on the list. With 4 rewards, left is -(3 * 185) / 2 = -277.5, so the cards
    // sit at -277.5, -92.5, 92.5 and 277.5; a single card sits at 0.
    const float step = 185, left = -(count - 1) * step / 2;
    SpritePtr picture;
    std::string text;
    if (name == "coin") {
        picture = art::IconSprite(art::Icon::Coin, art::kIconLarge);
        text = "x" + online_ui::Thousands(quantity);
    } else if (name == "ad") {
        picture = art::IconSprite(art::Icon::Advert, art::kIconLarge);
        text = "免广 " + std::to_string(quantity) + "天";
    } else if (auto code = gift_code::ItemCode(name);
               const ItemDetails* d =
                   code ? ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(*code) : nullptr) {
        picture = art::ItemSprite(art::LookOf(*d));
        text = "x" + std::to_string(quantity);
    } else {
        // A reward the game does not know: the shadow of an unknown relic, not a lock (nothing
        // is locked; it simply grants nothing).
        picture = UnknownRewardSprite();
        text = "x" + std::to_string(quantity);
    }
    online_ui::RewardCard(list, "Reward" + std::to_string(index), left + index * step, std::move(picture),
                          text);
}
