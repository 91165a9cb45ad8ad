/*
 * Does the museum side of a day through the bot: filling display cases, selling from the backpack,
 * unlocking areas, handing in the task and setting out for the ruins. Choices come from what the
 * screen shows, helped by the game's own museum and backpack data. A chore whose button cannot be
 * tapped does nothing beyond, at most, a log note. Taps that move items or coins name their flow,
 * so the bot's check after the tap knows which change to accept.
 */
#include "autoplay/museum_chores.hpp"

#include <fmt/format.h>

#include <exception>
#include <string>

#include "autoplay/bot.hpp"
#include "autoplay/ruins_trip.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "engine/runtime/object.hpp"
#include "engine/text/rich_text.hpp"
#include "engine/ui/graphic.hpp"
#include "items/model/inventory.hpp"

namespace autoplay {

namespace {

// Cases are numbered from 1 to this; it also caps the rounds of ExhibitAll.
constexpr int kCaseCount = 16;
constexpr int kLockedAreas = 3;
constexpr const char* kBackpackBtn = "MuseumScene/Canvas/MuseumUI/BackpackBtn";
constexpr const char* kInventoryUI = "MuseumScene/Canvas/InventoryUI";
constexpr const char* kBackpackItems = "MuseumScene/Canvas/InventoryUI/PlayerInventory/Items";
constexpr const char* kBatchSellBtn = "MuseumScene/Canvas/InventoryUI/BatchSellBtn";
constexpr const char* kBatchSellConfirm = "MuseumScene/Canvas/InventoryUI/BatchSellUI/SellBtn";
constexpr const char* kSellPopupConfirm = "Persistent/GlobalHintManager/Screens/ItemPopupUI/ConfirmBtn";
constexpr const char* kPlacePanel = "MuseumScene/Canvas/MuseumUI/BoothPlaceUI";
constexpr const char* kPlaceEntries = "MuseumScene/Canvas/MuseumUI/BoothPlaceUI/Bg/ScrollView/Content";
constexpr int kPlaceEntriesLooked = 8;
constexpr const char* kPlaceClose = "MuseumScene/Canvas/MuseumUI/BoothPlaceUI/Bg/CloseBtn";
constexpr const char* kSetOut = "MuseumScene/Canvas/MuseumUI/CentreBtn";
constexpr const char* kTaskFold = "MuseumScene/Canvas/TaskUI/FoldBtn";
constexpr const char* kTaskPanel = "MuseumScene/Canvas/TaskUI/TaskPanel";
constexpr const char* kTaskSubmit = "MuseumScene/Canvas/TaskUI/SubmitBtn";
constexpr const char* kTaskFill = "MuseumScene/Canvas/TaskUI/FillBtn";
constexpr const char* kItemPopup = "Persistent/GlobalHintManager/Screens/ItemPopupUI";
constexpr int kTaskLevels = 3;
// One call sells at most this many cells; the rest wait for a later call.
constexpr std::size_t kSellAtOnce = 12;

std::string TaskCard(int level) { return fmt::format("{0}/TaskDetailsUI{1}", kTaskPanel, level); }

// Every line of a task card reads "held/asked"; the card is complete when each is covered.
bool TaskCovered(int level) {
    engine::GameObject* items = engine::GameObject::Find(TaskCard(level) + "/Items");
    if (!items) return false;
    int lines = 0;
    for (std::size_t i = 0; i < items->childCount(); ++i) {
        engine::GameObject* line = items->GetChild(i);
        // Hidden lines ask for nothing and must not block the card.
        if (!line->activeInHierarchy()) continue;
        engine::GameObject* q =
            engine::GameObject::Find(TaskCard(level) + "/Items/" + line->name() + "/QuantityText");
        auto* t = q ? q->GetComponent<engine::Text>() : nullptr;
        if (!t) return false;
        // Markup has to go before parsing, since a colour tag in front of the number would make
        // stoi throw.
        const std::string text = engine::StripRichText(t->text);
        const auto slash = text.find('/');
        if (slash == std::string::npos) return false;
        try {
            // "2/3" fails the card and "3/3" passes; text that is no number throws and counts as
            // not covered.
            if (std::stoi(text.substr(0, slash)) < std::stoi(text.substr(slash + 1))) return false;
        } catch (const std::exception&) {
            return false;
        }
        ++lines;
    }
    // A card with no visible line is not complete, so an unfilled card is never taken for a
    // finished one.
    return lines > 0;
}

std::string CaseButton(int id) {
    return fmt::format("MuseumScene/Canvas/BoothMarkers/Booth_{0}/NoneHint/AddBtn", id);
}
std::string UnlockButton(int area) {
    return fmt::format("MuseumScene/Canvas/HallMarkers/LockArea_{0}/UnlockBtn", area);
}

}  // namespace

// Reads the first whole number in the object's text, skipping commas: "1,200" gives 1200 and "3/5"
// gives 3. Without any digit there is no value.
std::optional<long long> MuseumChores::ShownNumber(const std::string& path) {
    engine::GameObject* o = engine::GameObject::Find(path);
    if (!o) return std::nullopt;
    auto* t = o->GetComponent<engine::Text>();
    // The text may sit on a child, as when the path names a button and not its label.
    if (!t) t = o->GetComponentInChildren<engine::Text>();
    if (!t) return std::nullopt;
    long long n = 0;
    bool any = false;
    for (char c : engine::StripRichText(t->text)) {
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            any = true;
        } else if (c != ',' && any) {
            break;
        }
    }
    return any ? std::optional(n) : std::nullopt;
}

// The lowest-numbered case whose add button can be tapped. A panel covering the buttons also makes
// this empty.
std::optional<std::string> MuseumChores::EmptyCaseButton() const {
    for (int id = 1; id <= kCaseCount; ++id)
        if (Bot::Tappable(CaseButton(id))) return CaseButton(id);
    return std::nullopt;
}

engine::Routine MuseumChores::ClosePanel() {
    // The panel may already be gone, and tapping a hidden button would fail the run.
    if (Bot::Shown(kPlacePanel)) co_await bot_.Tap(kPlaceClose);
}

// Fills one empty case and leaves the outcome in placed_, which ExhibitAll reads to decide whether
// to go on.
engine::Routine MuseumChores::ExhibitOne() {
    // Cleared first, so every early way out reads as nothing placed.
    placed_ = false;
    auto button = EmptyCaseButton();
    if (!button) co_return;
    co_await bot_.Tap(*button);
    co_await bot_.Wait(0.2);
    // The first entry the panel allows here: one kind is shown in one case only.
    const MuseumInfo* museum = GameData::museumInfo();
    // The number of filled cases before the tap; only a larger number afterwards proves that the
    // exhibit arrived.
    const std::size_t before = museum ? museum->boothKeyValuePairs.size() : 0;
    for (int i = 0; i < kPlaceEntriesLooked && !bot_.failed(); ++i) {
        const std::string entry = fmt::format("{0}/BoothItemUI_{1}", kPlaceEntries, i);
        // Entries are numbered from 0, so the first one not shown ends the list.
        if (!Bot::Shown(entry)) break;
        if (Bot::Shown(entry + "/ShownElsewhere") || !Bot::Tappable(entry)) continue;
        // Selecting the entry is what should bring up its exhibit button; if the button is there
        // already, the extra tap is left out.
        if (!Bot::Tappable(entry + "/ExhibitBtn")) co_await bot_.Tap(entry);
        if (!Bot::Tappable(entry + "/ExhibitBtn")) continue;
        bot_.Note("展出：" + *button);
        co_await bot_.Tap(entry + "/ExhibitBtn");
        co_await bot_.Wait(0.2);
        museum = GameData::museumInfo();
        placed_ = !bot_.failed() && museum && museum->boothKeyValuePairs.size() > before;
        if (!placed_ && !bot_.failed()) bot_.Fail("点了展出，展柜仍是空的：" + *button);
        // One attempt per call, whether it worked or not.
        break;
    }
    co_await ClosePanel();
}

engine::Routine MuseumChores::ExhibitAll() {
    for (int i = 0; i < kCaseCount && !bot_.failed(); ++i) {
        co_await ExhibitOne();
        // Stopping here matters: the same lowest empty case would be chosen again and offer the
        // same entries.
        if (!placed_) co_return;
    }
}

// Both taps run under Flow::Keep, so this checks that merely looking at a case changes no items or
// coins.
engine::Routine MuseumChores::OpenAndCloseCase() {
    auto button = EmptyCaseButton();
    if (!button) co_return;
    co_await bot_.Tap(*button);
    co_await bot_.Wait(0.2);
    co_await ClosePanel();
}

engine::Routine MuseumChores::PeekBackpack() {
    if (!Bot::Tappable(kBackpackBtn)) co_return;
    co_await bot_.Tap(kBackpackBtn);
    co_await bot_.Wait(0.3);
    co_await bot_.PressKey("Escape");
    co_await bot_.Wait(0.3);
    if (Bot::Shown(kInventoryUI)) bot_.Fail("Escape 没有关闭背包");
}

// Picks the cells first and then taps them in batch-sell mode. Items today's task asks for are
// kept; keepUseful also keeps whatever could go on display.
engine::Routine MuseumChores::SellSurplus(bool keepUseful) {
    if (!Bot::Tappable(kBackpackBtn)) co_return;
    co_await bot_.Tap(kBackpackBtn);
    co_await bot_.Wait(0.3);
    // What the player reads off each cell: today's task marks the items it asks for, and a case
    // takes only what has a case type.
    std::vector<std::string> cells;
    MuseumInfo* museum = GameData::museumInfo();
    const Inventory* backpack = GameData::GetPlayerInventory();
    for (const RuinsTrip::Spot& cell : RuinsTrip::Spots(kBackpackItems, "Item")) {
        if (cells.size() >= kSellAtOnce) break;
        if (!Bot::Tappable(cell.path)) continue;
        // The spot's grid position links the cell on screen to the item in the data; without a
        // backpack nothing is picked.
        const InventoryItemPtr item = backpack ? backpack->GetItem(cell.cell.x, cell.cell.y) : nullptr;
        if (!item || (museum && museum->IsTaskItem(item->Code()))) continue;
        const ItemDetails* kind = item->GetItemDetails();
        if (keepUseful && kind && kind->boothType != BoothType::NONE) continue;
        cells.push_back(cell.path);
    }
    if (!cells.empty() && Bot::Tappable(kBatchSellBtn)) {
        co_await bot_.Tap(kBatchSellBtn);
        for (const std::string& cell : cells) co_await bot_.Tap(cell);
        co_await bot_.Tap(kBatchSellConfirm);
        co_await bot_.Wait(0.2);
        if (Bot::Tappable(kSellPopupConfirm)) {
            bot_.Note(fmt::format("出售 {0} 件", cells.size()));
            // Only this last confirmation may move units and coins, so the selecting taps before
            // it keep the stricter Flow::Keep.
            co_await bot_.Tap(kSellPopupConfirm, Flow::Sell);
        }
    }
    // Also reached when nothing was picked, so the backpack does not stay open over the museum.
    co_await bot_.PressKey("Escape");
    co_await bot_.Wait(0.3);
}

engine::Routine MuseumChores::UnlockAreas() {
    for (int area = 1; area <= kLockedAreas && !bot_.failed(); ++area) {
        const std::string button = UnlockButton(area);
        if (!Bot::Tappable(button)) continue;
        const auto price = ShownNumber(button);
        // Counted anew for each area, because the last unlock has already cost coins: with 500
        // coins and prices of 300 and 400, only the first is bought.
        const auto h = bot_.Count();
        if (!price || !h || h->coins < static_cast<double>(*price)) continue;
        bot_.Note(fmt::format("解锁第{0}区，花费 {1}", area, *price));
        co_await bot_.Tap(button);
        // The first tap only opens the question; the coins go at this confirmation, hence Spend
        // here and Keep above.
        co_await bot_.Tap(paths::kPopupConfirm, Flow::Spend);
        co_await bot_.Wait(0.3);
    }
}

// Hands in at most one task, from the highest level down: first a card whose items are all held,
// then one that coins can complete. ItemsOnly leaves out the second pass, BestWithCoins the first.
engine::Routine MuseumChores::SubmitTask(TaskStyle style) {
    if (!engine::GameObject::Find(kTaskFold, true)) {
        bot_.Skip("提交今日任务");
        co_return;
    }
    if (bot_.TodayTaskDone() || !Bot::Tappable(kTaskFold)) co_return;
    // The same button folds and unfolds the panel, so it is tapped only while the panel is hidden.
    if (!Bot::Shown(kTaskPanel)) co_await bot_.Tap(kTaskFold);
    co_await bot_.Wait(0.3);
    // The best task whose items are all there (the greedy curator goes straight for coins).
    for (int level = kTaskLevels; level >= 1 && style != TaskStyle::BestWithCoins && !bot_.failed();
         --level) {
        if (!TaskCovered(level) || !Bot::Tappable(TaskCard(level) + "/SelectBtn")) continue;
        bot_.Note(fmt::format("提交第{0}级任务", level));
        co_await bot_.Tap(TaskCard(level) + "/SelectBtn");
        co_await bot_.Tap(kTaskSubmit, Flow::Submit);
        break;
    }
    // Else the best one the coins can complete: each card's price read off the fill popup.
    for (int level = kTaskLevels;
         level >= 1 && style != TaskStyle::ItemsOnly && !bot_.TodayTaskDone() && !bot_.failed(); --level) {
        if (!Bot::Tappable(TaskCard(level) + "/SelectBtn")) continue;
        co_await bot_.Tap(TaskCard(level) + "/SelectBtn");
        // With every item there, filling is handing in.
        co_await bot_.Tap(kTaskFill, Flow::Submit);
        co_await bot_.Wait(0.3);
        if (bot_.TodayTaskDone()) {
            bot_.Note(fmt::format("提交第{0}级任务（物品已齐）", level));
            break;
        }
        // No popup or no readable total leaves the cost empty, and the level is given up like one
        // that is too dear.
        const auto cost = ShownNumber(std::string(kItemPopup) + "/TotalText");
        const auto h = bot_.Count();
        if (Bot::Tappable(std::string(kItemPopup) + "/ConfirmBtn") && cost && h && h->coins >= *cost) {
            bot_.Note(fmt::format("用 {0} 金币补齐第{1}级任务", *cost, level));
            // Paying lowers the coins, which Flow::Submit refuses, while items and a reward may
            // move in the same step, which Flow::Spend refuses.
            co_await bot_.Tap(std::string(kItemPopup) + "/ConfirmBtn", Flow::Anything);
            co_await bot_.Wait(0.3);
            break;
        }
        // The popup must be closed before the next lower level is tried, as it could cover the
        // cards.
        if (Bot::Tappable(std::string(kItemPopup) + "/CancelBtn"))
            co_await bot_.Tap(std::string(kItemPopup) + "/CancelBtn");
        co_await bot_.Wait(0.3);
    }
    co_await bot_.Wait(0.3);
    // Folds the panel away again so that it does not cover what the next chore taps.
    if (Bot::Shown(kTaskPanel) && Bot::Tappable(kTaskFold)) co_await bot_.Tap(kTaskFold);
}

engine::Routine MuseumChores::Explore(ExploreStyle style) {
    if (!Bot::Tappable(kSetOut)) {
        bot_.Skip("出发探索废墟");
        co_return;
    }
    // The trip lives in this routine's frame and so outlasts every suspension of Run.
    RuinsTrip trip(bot_, style);
    co_await trip.Run();
}

}  // namespace autoplay
