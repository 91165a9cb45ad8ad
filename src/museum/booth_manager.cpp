/*
 * Keeps the hall's cases in step with the museum record. InitDic files the scene's cases in tables
 * shared through GameData and links markers to cases by id, so it has to run before anything that
 * goes through Find. After that ShowCase redraws one case from the record, and InitBoothInfo does
 * so for all of them after a scene load, on a new day and when the selection closes. Player
 * actions ask a booth rule first; the case, its marker and the listeners are updated once the rule
 * agrees. curSelectId_ holds the selected case, −1 for none.
 */
#include "museum/booth_manager.hpp"

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"
#include "engine/resources/resources.hpp"
#include "items/model/item.hpp"
#include "museum/booth_place_ui.hpp"
#include "museum/model/booth_rules.hpp"
#include "museum/model/museum_text.hpp"
#include "ui/global_hint_manager.hpp"

namespace {

// Empty text means the rule raised no objection, so a caller may pass a refusal on without testing
// it.
void Hint(const std::string& text) {
    if (text.empty()) return;
    if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint(text, 2.0f);
}

// An area outside the saved list counts as closed: with 3 flags stored, areas −1 and 3 both give
// false instead of reading past the end. True also implies that museum is not null, which ShowCase
// relies on.
bool AreaOpen(const MuseumInfo* museum, int area) {
    return museum && area >= 0 && area < static_cast<int>(museum->boothUnlocks.size()) &&
           museum->boothUnlocks[area];
}

BoothPlaceUI* Panel() {
    auto* ui = MuseumUIManager::Instance();
    return ui ? ui->boothPlaceUI.get() : nullptr;
}

}  // namespace

void BoothManager::OnSingletonAwake() { InitDic(); }

void BoothManager::OnEnable() {
    // The flag pairs each subscription with one removal, so that repeated enabling cannot make a
    // new day redraw the hall twice.
    if (subscribed_) return;
    subscribed_ = true;
    EventHandler::AfterSceneLoadEvent.Subscribe(this, &BoothManager::InitBoothInfo);
    EventHandler::OnNewDay.Subscribe(this, &BoothManager::OnNewDay);
}

void BoothManager::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    EventHandler::AfterSceneLoadEvent.Unsubscribe(this, &BoothManager::InitBoothInfo);
    EventHandler::OnNewDay.Unsubscribe(this, &BoothManager::OnNewDay);
}

void BoothManager::OnDestroy() {
    // A second manager that is not the registered one must not empty the tables the registered one
    // still uses.
    if (!IsRegisteredInstance()) return;
    // The tables point at this scene's cases; they must not outlive them.
    GameData::boothInstanceDic.clear();
    GameData::boothsByType.clear();
    GameData::boothsByUnlockGroup.clear();
}

void BoothManager::InitDic() {
    // Emptied first, because the grouped tables are filled with push_back and a second run would
    // list each case twice.
    GameData::boothInstanceDic.clear();
    GameData::boothsByType.clear();
    GameData::boothsByUnlockGroup.clear();
    for (auto& ref : allBooths) {
        BoothInstance* b = ref.get();
        if (!b) continue;
        // Ids have to be unique: of two cases with the same id the later one takes this slot, and
        // Find no longer reaches the earlier.
        GameData::boothInstanceDic[b->id] = b;
        GameData::boothsByType[b->boothType].push_back(b);
        GameData::boothsByUnlockGroup[b->boothAreaListIndex].push_back(b);
    }
    for (auto& ref : allBoothWorldItemUIs) {
        BoothWorldItemUI* m = ref.get();
        if (!m) continue;
        // Uses find, as [] would add a null case for an unknown id. A marker without a case is
        // left unwired.
        auto it = GameData::boothInstanceDic.find(m->id);
        if (it == GameData::boothInstanceDic.end()) continue;
        m->boothInstance = it->second;
        it->second->boothWorldItemUI = m;
        m->Wire();
    }
}

BoothInstance* BoothManager::Find(int id) const {
    auto it = GameData::boothInstanceDic.find(id);
    return it == GameData::boothInstanceDic.end() ? nullptr : it->second;
}

// Both marker menus go off first and only an open, empty case gets its "+" back, so a redraw also
// closes an exhibit menu that was showing.
void BoothManager::ShowCase(BoothInstance& b, MuseumInfo* museum) {
    BoothWorldItemUI* marker = b.boothWorldItemUI.get();
    if (marker) {
        marker->ShowNone(false);
        marker->ShowHave(false);
    }
    // Locks and labels exist for areas 0 to 3. A case with another index is still handled, just
    // without a lock to switch.
    const bool inRange = b.boothAreaListIndex >= 0 && b.boothAreaListIndex < 4;
    engine::GameObject* lock = inRange ? lockObjects[b.boothAreaListIndex].get() : nullptr;
    engine::GameObject* label = inRange ? lockLabels[b.boothAreaListIndex].get() : nullptr;
    const bool open = AreaOpen(museum, b.boothAreaListIndex);
    if (lock) lock->SetActive(!open);
    if (label) label->SetActive(!open);
    if (!open) {
        // A locked case reads as empty through IsEmpty, whatever the record holds. isLock is what
        // UnlockBoothArea looks for later.
        b.SetCode(-1);
        b.isLock = true;
        b.SetShown(false);
        return;
    }
    b.isLock = false;
    b.SetShown(true);
    auto it = museum->boothKeyValuePairs.find(b.id);
    if (it != museum->boothKeyValuePairs.end() && it->second.GetItemDetails()) {
        b.SetCode(it->second.Code());
        b.SetBoothItem(&it->second);
        return;
    }
    // Reached by a case with no entry and by one whose item is unknown; only the second is worth a
    // warning.
    if (it != museum->boothKeyValuePairs.end())
        engine::Log::WarningF("[展柜] 展位 {0} 的展品编号 {1} 不在物品表中，保留记录但不显示", b.id,
                              it->second.Code());
    b.SetCode(-1);
    if (marker) marker->ShowNone(true);
}

void BoothManager::InitBoothInfo() {
    MuseumInfo* museum = GameData::museumInfo();
    if (!museum) return;
    // Checks from the record's side, because the loop below visits only the scene's cases and
    // would pass such an entry over in silence.
    for (const auto& [id, exhibit] : museum->boothKeyValuePairs)
        if (!GameData::boothInstanceDic.contains(id))
            engine::Log::WarningF("[展柜] 存档中的展位 {0} 不在展厅里，保留记录但不显示", id);
    for (auto& [id, b] : GameData::boothInstanceDic) ShowCase(*b, museum);
}

// The area index is ignored: each case still flagged as locked whose area is now open is redrawn.
// ShowCase clears the flag, so a second call changes nothing, and cases that were open before keep
// their menus.
void BoothManager::UnlockBoothArea(int) {
    MuseumInfo* museum = GameData::museumInfo();
    if (!museum) return;
    for (auto& [id, b] : GameData::boothInstanceDic) {
        if (!AreaOpen(museum, b->boothAreaListIndex) || !b->isLock) continue;
        ShowCase(*b, museum);
    }
}

void BoothManager::AskUnlock(int areaIndex) {
    const BoothAreaDetails* row = ConfigManager::Instance().boothConfig.GetBoxByIndex(areaIndex);
    auto* hints = GlobalHintManager::Instance();
    if (!row || !hints) return;
    const std::string text = "花费" + museum_text::N0(row->unlockCoins) + "解锁该区域？";
    hints->ShowBoxPopup(
        text, "解锁", "取消", [] {}, "确定",
        [areaIndex] {
            // Looked up again on confirmation, since the popup may be answered long after it
            // opened; only the index is carried over.
            PlayerInfo* player = GameData::player();
            MuseumInfo* museum = GameData::museumInfo();
            if (!player || !museum) return;
            bool opened = false;
            const std::string refusal = ::UnlockBoothArea(
                *museum, *player, ConfigManager::Instance().boothConfig, areaIndex, &opened);
            // The rule answers in two parts: a text for the player, and opened, which alone
            // decides whether the hall changes.
            Hint(refusal);
            if (!opened) return;
            if (auto* m = BoothManager::Instance()) m->UnlockBoothArea(areaIndex);
            EventHandler::CallUpdatePlayerInfoEvent(*player);
            if (SaveStore* store = GameData::Store()) store->SaveCurrentGame();
        });
}

void BoothManager::SetCurSelectId(int id) { curSelectId_ = id; }

// Moves the menu from the case last to the current selection. Going from 3 to 5 hides the menu of
// 3 and shows that of 5; with last = −1 there is nothing to hide and the selection's menu is just
// drawn again.
void BoothManager::UpdateCurrentSelectBooth(int last) {
    if (BoothInstance* prev = Find(last); prev && prev->boothWorldItemUI) {
        // Floor cases lose their "+" along with the selection; the other types keep theirs.
        if (prev->boothType == BoothType::地面展柜) prev->boothWorldItemUI->ShowNone(false);
        prev->boothWorldItemUI->ShowHave(false);
    }
    BoothInstance* cur = Find(curSelectId_);
    if (!cur || !cur->boothWorldItemUI) return;
    if (cur->IsEmpty()) {
        cur->boothWorldItemUI->ShowHave(false);
        cur->boothWorldItemUI->ShowNone(true);
    } else {
        const ItemDetails* kind = FindItemKind(cur->Code());
        cur->boothWorldItemUI->ShowHave(true, kind ? kind->price : 0);
        cur->boothWorldItemUI->ShowNone(false);
    }
}

void BoothManager::OpenBoothSelectView(BoothType boothType, BoothInstance* boothInstance) {
    OpenUIInventoryTextBox(boothInstance);
    if (boothLightControl) boothLightControl->OpenLightByBoothType(boothType);
}

void BoothManager::OpenUIInventoryTextBox(BoothInstance* boothInstance) {
    BoothPlaceUI* panel = Panel();
    if (!panel || !boothInstance || boothInstance->IsEmpty()) return;
    if (BoothItem* item = boothInstance->boothItem()) panel->ShowDetails(*item, boothInstance);
}

void BoothManager::CloseBoothSelectView() {
    const int last = curSelectId_;
    // Cleared before the update, so that the call hides the old menu and shows no new one. The
    // redraw after it gives the open, empty cases their "+" back.
    curSelectId_ = -1;
    UpdateCurrentSelectBooth(last);
    InitBoothInfo();
    if (boothLightControl) boothLightControl->RestoreLight();
}

void BoothManager::CloseAllNoneHint() {
    for (auto& [id, b] : GameData::boothInstanceDic)
        if (b->boothType == BoothType::地面展柜 && b->boothWorldItemUI) b->boothWorldItemUI->ShowNone(false);
}

void BoothManager::HideExhibitMenus() {
    for (auto& [id, b] : GameData::boothInstanceDic)
        if (b->boothWorldItemUI) b->boothWorldItemUI->ShowHave(false);
}

void BoothManager::SwapBoothItems(BoothInstance* booth, const InventoryItem& fromItem,
                                  Inventory& fromInventory) {
    MuseumInfo* museum = GameData::museumInfo();
    Inventory* backpack = GameData::GetPlayerInventory();
    Inventory* warehouse = GameData::GetMuseumInventory();
    if (!booth || !museum || !backpack || !warehouse) return;
    const std::string refusal =
        PlaceExhibit(*museum, booth->id, booth->boothType, fromItem, fromInventory, *backpack, *warehouse);
    if (!refusal.empty()) {
        Hint(refusal);
        UpdateCurrentSelectBooth(-1);  // a refused drop shows the selection's menu again
        return;
    }
    // The case is drawn from the record, not from fromItem, which describes the unit before it was
    // placed. The lookup depends on an empty refusal leaving an entry for this case.
    auto it = museum->boothKeyValuePairs.find(booth->id);
    booth->SetCode(it->second.Code());
    booth->SetBoothItem(&it->second);
    EventHandler::CallInventoryUpdate();
    EventHandler::CalllUpdateBoothEvent(*museum);
    // The filled case becomes the selection. If it already was, last equals curSelectId_ and its
    // menu is hidden, then shown again with the new price.
    const int last = curSelectId_;
    curSelectId_ = booth->id;
    UpdateCurrentSelectBooth(last);
}

void BoothManager::SwapBoothItems(int targetId, const InventoryItem& fromItem, Inventory& fromInventory) {
    if (BoothInstance* b = Find(targetId)) SwapBoothItems(b, fromItem, fromInventory);
}

void BoothManager::UnloadBoothItems(BoothInstance* booth) {
    MuseumInfo* museum = GameData::museumInfo();
    Inventory* backpack = GameData::GetPlayerInventory();
    Inventory* warehouse = GameData::GetMuseumInventory();
    if (!booth || booth->IsEmpty() || !museum || !backpack || !warehouse) return;
    const std::string refusal = TakeDownExhibit(*museum, booth->id, *backpack, *warehouse);
    if (!refusal.empty()) {
        Hint(refusal);
        return;
    }
    // The case is emptied but stays selected, so another unit can go into it straight away.
    booth->SetCode(-1);
    EventHandler::CallInventoryUpdate();
    if (booth->boothWorldItemUI) {
        booth->boothWorldItemUI->ShowHave(false);
        booth->boothWorldItemUI->ShowNone(true);
    }
    if (BoothPlaceUI* panel = Panel()) panel->HideDetails();
    EventHandler::CalllUpdateBoothEvent(*museum);
}

void BoothManager::SellBoothItem(BoothInstance* booth, float sellPrice) {
    MuseumInfo* museum = GameData::museumInfo();
    PlayerInfo* player = GameData::player();
    if (!booth || !museum || !player) return;
    // A refused sale leaves the screen as it was and gives no hint, unlike placing and taking
    // down.
    if (!SellExhibit(*museum, *player, booth->id, sellPrice)) return;
    booth->SetCode(-1);
    if (booth->boothWorldItemUI) {
        booth->boothWorldItemUI->ShowHave(false);
        booth->boothWorldItemUI->ShowNone(true);
    }
    if (BoothPlaceUI* panel = Panel()) panel->HideDetails();
    EventHandler::CallInventoryUpdate();
    EventHandler::CallUpdatePlayerInfoEvent(*player);
    EventHandler::CalllUpdateBoothEvent(*museum);
}

void BoothManager::AskSell(BoothInstance* booth) {
    BoothItem* item = booth ? booth->boothItem() : nullptr;
    auto* hints = GlobalHintManager::Instance();
    if (!item || !hints) return;
    // Read once and kept, so the sale uses the amount the popup named even if the exhibit's price
    // changes meanwhile.
    const float price = item->Price();
    const ItemDetails* kind = item->GetItemDetails();
    engine::Ref<BoothInstance> ref(booth);
    // The case is held by Ref and tested on confirmation, because it may be gone by then. The
    // number the popup hands in is ignored in favour of price.
    auto sell = [ref, price](float) {
        if (ref)
            if (auto* m = BoothManager::Instance()) m->SellBoothItem(ref.get(), price);
    };
    if (engine::Resources::Exists("Prefabs/ItemPopupUI")) {
        hints->ShowSellPopup(
            {{item->Code(), 1}}, "取消", [] {}, "出售", sell, price);
        return;
    }
    hints->ShowBoxPopup(
        "出售" + (kind ? kind->itemName : std::string("展品")) + "，获得" + museum_text::N0(price) + "金币？",
        "出售", "取消", [] {}, "确定", [sell, price] { sell(price); });
}

bool BoothManager::SameItemAlreadyDisplayed(int placeCode, BoothInstance* target) const {
    MuseumInfo* museum = GameData::museumInfo();
    // The leading :: picks the free function; without it the name would resolve to this member. −1
    // is passed when there is no target.
    return museum && ::SameItemAlreadyDisplayed(*museum, placeCode, target ? target->id : -1);
}

void BoothManager::OnNewDay() {
    // The record has aged its exhibits already; the cases only show the result.
    InitBoothInfo();
}
