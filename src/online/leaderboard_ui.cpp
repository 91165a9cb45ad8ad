/*
 * Builds the leaderboard panel in code, loads scores page by page and paints them into pooled
 * rows. Start wires the tabs, the back button and the list; Refresh and LoadMore start LoadPage,
 * which fills allEntries and the virtual list, and the list's bind callback reads allEntries
 * through BindItem. The player's own row takes a separate path, from LoadMyself to SetSelfData.
 * Two counters, generation_ and selfGeneration_, mark which answers are still current.
 */
#include "online/leaderboard_ui.hpp"

#include <functional>

#include "core/model/platform_utils.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "engine/base/log.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "online/avatar_art.hpp"
#include "online/cloud_save_manager.hpp"
#include "online/leaderboard_services.hpp"
#include "online/online_widgets.hpp"
#include "online/taptap_entry_manager.hpp"
#include "ui/art_kit.hpp"
#include "ui/button_sound.hpp"
#include "ui/shell_style.hpp"
#include "ui/theme.hpp"

using namespace engine;
using online_ui::Place;

namespace {

constexpr float kRowHeight = 132;
constexpr float kRowWidth = 880;
// The tab labels' sizes, at this game's 1080-wide reference.
constexpr float kTabSelectedSize = 46, kTabOtherSize = 42;

// A label on its own named object (scripts read "…/OwnRow/RankText").
Text* RowText(GameObject* row, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize,
              TextAnchor align, Color color = theme::kParchment) {
    GameObject* o = ui::CreateUiObject(name, row, false);
    RectOf(o)->Place(anchor, pos, size);
    auto* t = o->AddComponent<Text>();
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    t->wrap = false;
    return t;
}

// One row: medal or rank, avatar, name, and the score as plain text or digit pictures.
GameObject* MakeRow(GameObject* parent, const std::string& name) {
    GameObject* row = ui::CreateUiObject(name, parent, false);
    RectOf(row)->sizeDelta = {kRowWidth, kRowHeight - 12};
    auto* bg = row->AddComponent<Image>();
    bg->color = theme::kPanelDeep;
    bg->cornerRadius = 18;
    bg->borderWidth = 2;
    bg->borderColor = theme::kEdge;
    // The component holds references to the parts created below. List rows and the player's own
    // row come from this same builder, so a layout change here reaches both.
    auto* item = row->AddComponent<LeaderboardRankItem>();
    // The medal and the rank number share the same centre, 75 from the left edge, because Fill
    // shows one or the other.
    GameObject* medal = ui::CreateUiObject("Medal", row, false);
    RectOf(medal)->Place({0.0f, 0.5f}, {75, 0}, {92, 92});
    item->top3Image = medal->AddComponent<Image>();
    item->top3Image->raycastTarget = false;
    item->top3Image->preserveAspect = true;
    // The number of sprites in this list is also what Fill hands to MedalIndex as the count of
    // medals.
    item->top3Sprite = art::MedalSprites(92);
    item->rankText = RowText(row, "RankText", {0.0f, 0.5f}, {75, 0}, {140, 90}, 40, TextAnchor::MiddleCenter,
                             theme::kWarm);
    GameObject* avatar = ui::CreateUiObject("Avatar", row, false);
    RectOf(avatar)->Place({0.0f, 0.5f}, {195, 0}, {96, 96});
    item->oneselfAvatarImage = avatar->AddComponent<Image>();
    item->oneselfAvatarImage->raycastTarget = false;
    // Half of the 96 side, which turns the square into a disc.
    item->oneselfAvatarImage->cornerRadius = 48;
    item->oneselfAvatarImage->color = theme::kInk;
    item->oneselfNameText =
        RowText(row, "NameText", {0.0f, 0.5f}, {440, 0}, {360, 80}, 38, TextAnchor::MiddleLeft);
    item->type0ScoreText =
        RowText(row, "Type0Score", {1.0f, 0.5f}, {-150, 0}, {260, 80}, 42, TextAnchor::MiddleRight);
    // Each group is the score text's own object, so switching a group hides or shows that text.
    // Both sit in the same place and ShowScore leaves one of them active.
    item->type0Group = item->type0ScoreText->gameObject();
    item->type1ScoreText =
        RowText(row, "Type1Score", {1.0f, 0.5f}, {-150, 0}, {260, 70}, 48, TextAnchor::MiddleRight);
    item->type1Group = item->type1ScoreText->gameObject();
    auto* tap = row->AddComponent<Button>();
    // The listener keeps a Ref and tests it before the call instead of holding a bare pointer to
    // the item.
    tap->onClick.AddListener([ref = Ref<LeaderboardRankItem>(item)] {
        if (ref) ref->OnTap();
    });
    return row;
}

// Text that does not parse as a colour gives white instead of an error.
Color ParseHtmlColor(const char* hex) { return Color::Parse(hex).value_or(Color::White()); }

}  // namespace

// ---- rows ------------------------------------------------------------------------------------

void LeaderboardRankItem::SetData(const LeaderboardEntry& entry, const std::string& board) {
    // The entry is copied, so a later tap does not depend on the list that supplied it. The id is
    // replaced on each bind, which keeps a reused row pointing at the player it now shows.
    leaderboardEntry_ = entry;
    curOpenId_ = entry.Openid;
    Fill(entry, board);
}

void LeaderboardRankItem::Fill(const LeaderboardEntry& entry, const std::string& board) {
    if (oneselfNameText) oneselfNameText->text = entry.PlayerName.value_or("Unknown");
    // An empty result means this rank has no medal, and the number is shown instead.
    auto medal = leaderboard::MedalIndex(entry.Rank, static_cast<int>(top3Sprite.size()));
    if (top3Image) {
        // Both objects are set on each bind, not just switched on, since a pooled row may have
        // shown a medal for its previous player.
        top3Image->gameObject()->SetActive(medal.has_value());
        if (medal) top3Image->sprite = top3Sprite[static_cast<std::size_t>(*medal)];
    }
    if (rankText) {
        rankText->gameObject()->SetActive(!medal);
        rankText->text = std::to_string(entry.Rank);
    }
    ShowScore(entry.Score, board);
    SetAvatar(entry.avatar.value_or(""));
}

// The operating-days board shows the score as plain digits, and any other board id gets the digit
// pictures. Both groups are set each time so that a row reused after a tab switch drops the former
// format.
void LeaderboardRankItem::ShowScore(std::int64_t score, const std::string& board) {
    const bool days = board == CloudSaveManager::OperatingDaysBoard();
    if (type0Group) type0Group->SetActive(days);
    if (type1Group) type1Group->SetActive(!days);
    if (days && type0ScoreText) type0ScoreText->text = std::to_string(score);
    if (!days && type1ScoreText) type1ScoreText->text = leaderboard::BuildScoreSpriteText(score);
}

void LeaderboardRankItem::SetAvatar(std::string url) {
    // Someone without a picture gets one of a few stock seals, chosen by name, so that no row
    // shows an empty disc; a handful of them is all the cache ever holds for such rows.
    if (url.empty()) {
        // The name is read back from the label, so callers must write the name before they call
        // SetAvatar; Fill and SetSelfData both do.
        const std::string name = oneselfNameText ? oneselfNameText->text : std::string();
        // The remainder picks stock-0 to stock-5: a hash of 20 gives 20 % 6 = 2, hence "stock-2".
        // Equal names get the same picture throughout a run.
        url = std::string(avatar_art::kScheme) + "stock-" +
              std::to_string(std::hash<std::string>{}(name) % kStockAvatars);
    }
    // Recorded before the load begins, because the callback below compares against it to see
    // whether its picture is still wanted.
    currentAvatarUrl_ = url;
    // No picture yet: an empty round frame, not a blank square.
    if (oneselfAvatarImage) {
        oneselfAvatarImage->sprite = nullptr;
        oneselfAvatarImage->color = theme::kInk;
    }
    AvatarLoader::Load(url).Then([self = Ref<LeaderboardRankItem>(this), url](const SpritePtr& sprite) {
        // A reused row may show someone else by now.
        if (!self || !sprite || self->currentAvatarUrl_ != url) return;
        if (self->oneselfAvatarImage) {
            self->oneselfAvatarImage->sprite = sprite;
            // White replaces the ink colour that was set for the empty frame.
            self->oneselfAvatarImage->color = Color::White();
        }
    });
}

// Fills the player's own row. With an entry it goes the way of a list row; without one it combines
// the platform account's name and picture with a score taken from the local game. The arguments
// are taken by value because the routine can pause at the account lookup, when a reference from
// the caller might no longer be valid.
Routine LeaderboardRankItem::SetSelfData(std::optional<LeaderboardEntry> entry, std::string board) {
    if (entry) {
        SetData(*entry, board);
        co_return;
    }
    Log::Info("leaderboardEntry null");
    // These defaults remain when the lookup is skipped or finds no account, and "Unknown" also
    // stands in for an empty account name. An empty avatar is turned into a stock picture by
    // SetAvatar.
    std::string name = "Unknown", avatar;
    if (PlatformUtils::IsAndroidTapTap())
        if (TapTapEntryManager* m = TapTapEntryManager::Instance()) {
            auto account = co_await m->GetCurrentTapAccount();
            if (account) {
                if (!account->name.empty()) name = account->name;
                avatar = account->avatarUrl;
            }
        }
    if (oneselfNameText) oneselfNameText->text = name;
    if (top3Image) top3Image->gameObject()->SetActive(false);
    if (rankText) {
        rankText->gameObject()->SetActive(true);
        rankText->text = "未上榜";
    }
    const MuseumInfo* museum = GameData::museumInfo();
    const bool days = board == CloudSaveManager::OperatingDaysBoard();
    // The score comes from the running game, as there is no board entry to read it from. Without a
    // museum the equipment score is 0.
    ShowScore(days ? MuseumInfo::OperatingDays() : (museum ? museum->GetTotalEquipmentScore() : 0), board);
    SetAvatar(avatar);
}

void LeaderboardRankItem::OnTap() {
    if (leaderboardEntry_) {
        Log::Info("curOpenId" + curOpenId_);
        Log::Info("scoreSubmittedTime" + std::to_string(leaderboardEntry_->scoreSubmittedTime));
    }
    // A row that was never given an entry has an empty id, so tapping it opens no profile.
    if (!curOpenId_.empty()) LeaderboardManager::Service().ShowUserProfile(curOpenId_);
}

// ---- screen ----------------------------------------------------------------------------------

GameObject* LeaderboardUI::Build(GameObject* parent) {
    GameObject* root = shell::Node(parent, "LeaderboardUI");
    // Kept inactive until the tree is complete, because Start reads the button and list fields
    // that are filled in below.
    root->SetActive(false);
    shell::Blocker(root, "Blocker");
    GameObject* panel = shell::Panel(root, "Panel", {1000, 1700})->gameObject();
    GameObject* head = shell::Node(panel, "Title");
    RectOf(head)->Place({0.5f, 1.0f}, {0, -90}, {800, 100});
    shell::Title(head, "Text", "排行榜", 64);
    auto* ui = root->AddComponent<LeaderboardUI>();
    auto tab = [&](const char* name, const char* label, float x) {
        GameObject* o = ui::CreateUiObject(name, root, false);
        RectOf(o)->Place({0.5f, 0.5f}, {x, 660}, {420, 100});
        auto* img = o->AddComponent<Image>();
        img->cornerRadius = 22;
        img->borderWidth = theme::kEdgeWidth;
        img->borderColor = theme::kEdge;
        Text* t = shell::Label(o, "Text", label, kTabOtherSize, TextAnchor::MiddleCenter);
        t->raycastTarget = false;
        // The image and the label are appended together, so one index addresses both halves of a
        // tab in UpdateTypeUI.
        ui->typeImages.push_back(img);
        ui->typeBtnTexts.push_back(t);
        o->AddComponent<ButtonSound>();
        return o->AddComponent<Button>();
    };
    // Creation order sets the tab index: days is 0 and equipment score is 1, the numbers Start
    // passes to UpdateTypeUI. With centres at -215 and 215 and a width of 420, the tabs end at -5
    // and begin at 5, leaving a gap of 10.
    ui->businessDayRankBtn = tab("DaysTab", "营业天数", -215);
    ui->equipmentRankBtn = tab("ScoreTab", "装备评分", 215);
    // The list: a viewport with its content, rows pooled by the virtual list.
    GameObject* view = ui::CreateUiObject("List", root, false);
    // The viewport is 900 wide, 10 more than a row on either side, and its height of 1160 holds
    // almost nine rows of 132.
    RectOf(view)->Place({0.5f, 0.5f}, {0, -20}, {kRowWidth + 20, 1160});
    auto* viewImage = view->AddComponent<Image>();
    viewImage->color = Color{0, 0, 0, 40};
    viewImage->cornerRadius = 16;
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = ui::CreateUiObject("Content", view, false);
    auto* crt = RectOf(content);
    // Anchored along the top edge with the pivot at the top, the content keeps the viewport's
    // width and grows downwards as its height increases.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    scroll->content = crt;
    auto rowPrefab = std::make_shared<Prefab>();
    rowPrefab->name = "Row";
    // The counter lives inside the lambda and names the rows Row0, Row1 and so on. The number
    // tells the order of creation, not the rank shown.
    rowPrefab->instantiate = [made = 0](GameObject* p) mutable {
        GameObject* row = MakeRow(p, "Row" + std::to_string(made++));
        // The list places rows down from the top of its content.
        RectOf(row)->Place({0.5f, 1.0f}, {0, 0}, {kRowWidth, kRowHeight - 12}, {0.5f, 1.0f});
        return row;
    };
    auto* list = view->AddComponent<VirtualScrollListOf<LeaderboardEntry>>();
    list->scrollRect = scroll;
    list->content = crt;
    list->itemTemplate = rowPrefab;
    // The pitch is the full 132 while a row is only 120 high, so 12 units stay free between
    // neighbours.
    list->itemHeight = kRowHeight;
    ui->virtualList = list;
    // The player's own row stands outside the scrolling list, so it stays in view and is never
    // recycled for another player.
    GameObject* own = MakeRow(root, "OwnRow");
    Place(own, {0.5f, 0.5f}, {0, -680});
    if (auto* img = own->GetComponent<Image>()) {
        img->color = theme::kPanelLight;
        img->borderColor = theme::kWarm;
    }
    ui->oneselfLeaderboardRankItem = own->GetComponent<LeaderboardRankItem>();
    Button* close = shell::CloseButton(panel, "CloseBtnCorner");
    // The corner button is created but hidden; the text button below is the one stored in backBtn.
    close->gameObject()->SetActive(false);
    Button* back = shell::TextButton(root, "CloseBtn", "返回", {360, 100}, shell::ButtonKind::Secondary);
    Place(back->gameObject(), {0.5f, 0.5f}, {0, -800});
    back->gameObject()->AddComponent<ButtonSound>();
    ui->backBtn = back;
    root->SetActive(true);
    return root;
}

void LeaderboardUI::RegisterPrefab() {
    // Build is registered under the prefab path, so the screen can be requested by path like any
    // other prefab.
    Resources::RegisterPrefab(kPrefabPath, [](GameObject* parent) { return Build(parent); });
}

void LeaderboardUI::Start() {
    if (equipmentRankBtn)
        equipmentRankBtn->onClick.AddListener([this] {
            // SwitchLeaderboard returns at once for the board already shown, so tapping the
            // selected tab only repaints the tabs.
            SwitchLeaderboard(CloudSaveManager::EquipmentScoreBoard());
            UpdateTypeUI(1);
        });
    if (businessDayRankBtn)
        businessDayRankBtn->onClick.AddListener([this] {
            SwitchLeaderboard(CloudSaveManager::OperatingDaysBoard());
            UpdateTypeUI(0);
        });
    // Hides the screen without destroying it, so the loaded entries and the chosen board are kept.
    if (backBtn) backBtn->onClick.AddListener([this] { gameObject()->SetActive(false); });
    if (virtualList) {
        virtualList->onBindItem = [this](GameObject* row, int index) { BindItem(row, index); };
        if (virtualList->scrollRect)
            virtualList->scrollRect->onValueChanged.AddListener([this](Vec2 pos) { OnScrollChanged(pos); });
    }
    // The board id must be set before FirstDisplay runs, since both loads started there read it.
    if (!shown_) {
        shown_ = true;
        currentLeaderboardId = CloudSaveManager::OperatingDaysBoard();
        StartRoutine(FirstDisplay());
    }
}

Routine LeaderboardUI::FirstDisplay() {
    // Tab 0 matches the operating-days board chosen in Start. The routine waits for nothing, so it
    // runs through in one step.
    UpdateTypeUI(0);
    Refresh();
    LoadMyself();
    co_return;
}

void LeaderboardUI::SwitchLeaderboard(const std::string& id) {
    if (id == currentLeaderboardId) return;
    // The new id goes in first because LoadMyself and Refresh both read it. The list is emptied
    // before they run, so the old board's rows do not stand under the new tab while the page
    // loads.
    currentLeaderboardId = id;
    allEntries.clear();
    if (virtualList) virtualList->SetData({});
    LoadMyself();
    Refresh();
}

// Starts again from the first page. The loading flag is cleared even if an older load is still
// running, since LoadMore would otherwise refuse; raising the generation disowns that older load.
// The new number must be in place before LoadMore, which passes it on.
void LeaderboardUI::Refresh() {
    allEntries.clear();
    isLoading = false;
    hasMore = true;
    ++generation_;
    LoadMore(false);
}

// Lets one page load run at a time and none after the end was reached. The generation and board
// are handed over as values, so LoadPage can compare them with the current ones after each wait.
void LeaderboardUI::LoadMore(bool isAppend) {
    if (isLoading || !hasMore) return;
    isLoading = true;
    StartRoutine(LoadPage(isAppend, generation_, currentLeaderboardId));
}

Routine LeaderboardUI::LoadPage(bool isAppend, int generation, std::string board) {
    ILeaderboardService& service = LeaderboardManager::Service();
    // Another page request is still out: wait for it rather than read its "busy" as the end.
    auto idle = [&service] { return !service.IsFetching(); };
    co_await WaitUntil{idle};
    // Checked before the request so that an outdated load costs none. The flags are left alone, as
    // they now belong to the newer load: if generation 4 wakes up when 5 is current, isLoading
    // speaks for 5.
    if (generation != generation_) co_return;
    auto page = co_await service.LoadLeaderboardScores(board, false, isAppend);
    // A result for a board or a load that is no longer shown is dropped.
    if (generation != generation_ || board != currentLeaderboardId) co_return;
    // No result and an empty page are treated alike: both end the paging until the next Refresh.
    if (!page || page->empty()) {
        isLoading = false;
        hasMore = false;
        co_return;
    }
    if (isAppend) {
        // allEntries grows before the list is told, because BindItem reads from it and ignores an
        // index beyond its end.
        allEntries.insert(allEntries.end(), page->begin(), page->end());
        if (virtualList) virtualList->AppendData(*page);
    } else {
        allEntries = *page;
        if (virtualList) virtualList->SetData(*page);
    }
    // The limit is tested after a whole page has been added, so it can be passed: 990 entries and
    // a page of 20 keep all 1010, and then no more are requested.
    if (static_cast<int>(allEntries.size()) >= max) hasMore = false;
    isLoading = false;
}

// Asks for the next page from a pos.y of 0.1 down, before it reaches 0. Scroll events keep
// arriving while a page is out, and the flags stop them from starting another load.
void LeaderboardUI::OnScrollChanged(Vec2 pos) {
    if (!isLoading && pos.y <= 0.1f && hasMore) LoadMore(true);
}

void LeaderboardUI::BindItem(GameObject* row, int index) {
    // The bounds are those of allEntries, not of the list, so an index the entries do not cover
    // leaves the row as it is.
    if (index < 0 || index >= static_cast<int>(allEntries.size()) || !row) return;
    if (auto* item = row->GetComponent<LeaderboardRankItem>())
        item->SetData(allEntries[static_cast<std::size_t>(index)], currentLeaderboardId);
}

void LeaderboardUI::LoadMyself() {
    // Each call takes a new number and only the latest answer is used. After two quick tab
    // switches, answer 2 finds the counter at 3 and is dropped, whichever arrives first.
    const int generation = ++selfGeneration_;
    const std::string board = currentLeaderboardId;
    LeaderboardManager::Service()
        .LoadCurrentPlayerScore(board, false)
        .Then([self = Ref<LeaderboardUI>(this), generation,
               board](const std::optional<LeaderboardEntry>& entry) {
            if (!self || generation != self->selfGeneration_ || !self->oneselfLeaderboardRankItem) return;
            // The routine runs on the row's own component, with the board that was asked for and
            // not one read later.
            self->oneselfLeaderboardRankItem->StartRoutine(
                self->oneselfLeaderboardRankItem->SetSelfData(entry, board));
        });
}

void LeaderboardUI::UpdateTypeUI(int index) {
    // Stops at the shorter of the two lists. An index that matches no tab leaves them all in the
    // unselected look.
    for (std::size_t i = 0; i < typeImages.size() && i < typeBtnTexts.size(); ++i) {
        const bool selected = static_cast<int>(i) == index;
        if (Image* img = typeImages[i].get()) img->color = selected ? theme::kWarmDeep : theme::kParchmentDim;
        if (Text* t = typeBtnTexts[i].get()) {
            t->fontSize = selected ? kTabSelectedSize : kTabOtherSize;
            t->color = ParseHtmlColor(selected ? COLOR_Enable : COLOR_Disabel);
        }
    }
}
