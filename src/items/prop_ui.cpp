/*
 * Drives two displays of the player's props: the slots of the inventory screen, with their info
 * box and drags, and the ruins bar, whose active props can be tapped and used. Both managers
 * subscribe to the prop update event while enabled and redraw from PlayerProps, so the slots only
 * mirror that state. Using a prop goes from the tapped slot through a confirmation popup to
 * ScenePropUseManager, which hands it to PropUseManager for the current player.
 */
#include "items/prop_ui.hpp"

#include <algorithm>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/player/prop_use_manager.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/runtime/time.hpp"
#include "items/inventory_drag_controller.hpp"
#include "items/inventory_ui_manager.hpp"
#include "items/item_art.hpp"
#include "items/model/item.hpp"
#include "items/ui_inventory_text_box.hpp"
#include "ui/audio_manager.hpp"
#include "ui/global_hint_manager.hpp"

using engine::Vec2;

// ---- ScenePropUseManager ------------------------------------------------------------------------------

bool ScenePropUseManager::UseProp(int propCode, int slotIndex) {
    // The manager is built for this one call on the current player, so no reference to a player
    // outlives it. Without a player the use fails.
    PlayerInfo* player = GameData::player();
    if (!player) return false;
    return PropUseManager(*player).UseProp(propCode, slotIndex);
}

bool ScenePropUseManager::TriggerPassiveProp(PropType type) {
    PlayerInfo* player = GameData::player();
    if (!player) return false;
    return PropUseManager(*player).TriggerPassiveProp(type);
}

// ---- PropSlotUI -------------------------------------------------------------------------------------------

bool PropSlotUI::IsLocked() const {
    const PlayerProps* props = GameData::PlayerProps();
    // Without player props the slot counts as locked.
    return !props || props->GetSlotIsLock(index);
}

void PropSlotUI::Show(int slotCode, bool locked) {
    // A code of -1 stands for nothing to show, and a lock overrides whatever code was passed. Code
    // and details are set before the picture test, so clicks work from current data even on a slot
    // without a picture.
    code = locked ? -1 : slotCode;
    itemDetails = code >= 0 ? FindItemKind(code) : nullptr;
    if (lockMarker) lockMarker->SetActive(locked);
    if (!picture) return;
    if (locked || code < 0) {
        picture->sprite = nullptr;
        picture->color = engine::Color::Clear();
        return;
    }
    picture->color = engine::Color::White();
    picture->sprite = ItemArt::Picture(itemDetails, false);
}

void PropSlotUI::SetPreview(bool show, engine::Color color) {
    if (!dragPreprocessingImage) return;
    dragPreprocessingImage->gameObject()->SetActive(show);
    dragPreprocessingImage->color = color;
}

void PropSlotUI::OnPointerClick(engine::PointerEventData&) {
    auto* mgr = InventoryUIManager::Instance();
    if (mgr && mgr->GetInventoryHandleState() == InventoryHandleState::出售) return;
    const float now = engine::Time::unscaledTime();
    const bool repeat = now - lastClickTime < kDoubleClickSeconds && now >= lastClickTime;
    // Stored even for an ignored repeat, so a quick series of clicks opens the box only once, with
    // each click measured against the one before it. A clock that went backwards does not count as
    // a repeat.
    lastClickTime = now;
    if (repeat || code < 0 || !mgr || !mgr->uIInventoryTextBox) return;
    const ItemDetails* d = FindItemKind(code);
    if (!d) return;
    UIInventoryTextBox* box = mgr->uIInventoryTextBox.get();
    box->InitProp(*d);
    // Next to the slot: above it, its left edge on the slot's.
    const engine::RectF r = engine::RectOf(gameObject())->rect();
    const engine::RectF screen = box->ScreenRect();
    const Vec2 half = box->HalfSize();
    // Keeps the box within the screen's sides. With a screen from 0 to 1000, a half width of 150
    // and a slot at 900, the wanted centre 1050 is pulled back to 850, and ShowAt gets 850 - 500 =
    // 350, the offset from the screen's centre.
    float cx = std::clamp(r.x + half.x, screen.x + half.x, screen.Right() - half.x);
    // Only the top edge needs a limit, because the box is placed upwards from the slot.
    float cy = std::min(r.Top() + half.y, screen.Top() - half.y);
    box->ShowAt({cx - (screen.x + screen.w / 2), cy - (screen.y + screen.h / 2)});
    box->DisableBlockerFor(kBlockerDelay);
}

void PropSlotUI::OnBeginDrag(engine::PointerEventData& e) {
    // The slot keeps no drag state; the three drag handlers pass the pointer position on to the
    // controller and do nothing when there is none.
    if (auto* d = InventoryDragController::Instance()) d->BeginPropDrag(this, e.position);
}
void PropSlotUI::OnDrag(engine::PointerEventData& e) {
    if (auto* d = InventoryDragController::Instance()) d->PropDrag(this, e.position);
}
void PropSlotUI::OnEndDrag(engine::PointerEventData& e) {
    if (auto* d = InventoryDragController::Instance()) d->EndPropDrag(this, e.position);
}

// ---- PropUIManager
// ------------------------------------------------------------------------------------------

int PropUIManager::MaxSlots() {
    // The largest prop capacity of the player rows, held between 1 and 8: an empty table gives 1,
    // capacities of 3 and 10 give 8.
    int most = 1;
    for (const PlayerDetails& row : ConfigManager::Instance().PlayerConfigs.list)
        most = std::max(most, row.propCapacity);
    return std::min(most, 8);
}

void PropUIManager::OnEnable() {
    EventHandler::UpdatePlayerProps.Subscribe(this, &PropUIManager::OnUpdatePlayerProps);
    // Updates sent while the screen was disabled were not received, so the current state is drawn
    // right away.
    if (const PlayerProps* props = GameData::PlayerProps()) UpdatePropUI(*props);
}

void PropUIManager::OnDisable() {
    EventHandler::UpdatePlayerProps.Unsubscribe(this, &PropUIManager::OnUpdatePlayerProps);
}

void PropUIManager::UpdatePropUI(const PlayerProps& playerProps) {
    for (std::size_t i = 0; i < propSlotUIs.size(); ++i) {
        PropSlotUI* slot = propSlotUIs[i].get();
        if (!slot) continue;
        // The index follows from the position in the list. It must be set before the slot is used,
        // since IsLocked asks the player props with it.
        slot->index = static_cast<int>(i);
        const bool locked = playerProps.GetSlotIsLock(slot->index);
        slot->Show(locked ? -1 : playerProps.GetPropCode(slot->index), locked);
    }
}

PropSlotUI* PropUIManager::GetPropSlotUI(int index) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one. The
    // result can also be null for an empty entry.
    if (index < 0 || static_cast<std::size_t>(index) >= propSlotUIs.size()) return nullptr;
    return propSlotUIs[static_cast<std::size_t>(index)].get();
}

void PropUIManager::SetAllDragPreprocessingImageActive(bool active) {
    // SetPreview sets visibility and colour together, so each slot's present colour is passed back
    // in to keep it.
    for (const auto& s : propSlotUIs)
        if (s)
            s->SetPreview(active,
                          s->dragPreprocessingImage ? s->dragPreprocessingImage->color : engine::Color{});
}

// ---- the ruins bar
// ------------------------------------------------------------------------------------------

void GamePropSlot::Init(int propCode, int index) {
    code = propCode;
    slotIndex = index;
    const ItemDetails* d = FindItemKind(propCode);
    if (picture) {
        picture->sprite = ItemArt::Picture(d, false);
        picture->color = engine::Color::White();
    }
    if (!button) return;
    // Init runs again on every refresh of the bar; without this the listeners would pile up and
    // one tap would open several popups.
    button->onClick.RemoveAllListeners();
    // Passive props fire by themselves; only active ones take a tap.
    const bool active =
        d && d->itemType == ItemType::道具 && d->propDetails.propUseType == PropUseType::主动使用;
    button->interactable = active;
    if (active)
        button->onClick.AddListener([ref = engine::Ref<GamePropSlot>(this), propCode, index] {
            // The reference is tested when the tap arrives, so a slot that is gone by then is not
            // called.
            if (ref) ref->ClickBtnEvent(propCode, index);
        });
}

void GamePropSlot::ClickBtnEvent(int propCode, int index) {
    auto* hints = GlobalHintManager::Instance();
    // A fight is running: the bar waits until it ends.
    if (GameData::IsCombat) {
        if (hints) hints->ShowHint("战斗中无法使用道具");
        return;
    }
    const ItemDetails* d = FindItemKind(propCode);
    if (!hints || !d) return;
    // The callbacks capture the code and index by value and not the slot, so a redraw of the bar
    // while the popup is open does not affect them.
    hints->ShowBoxPopup(
        "确定使用道具" + d->itemName + "？", "确认", "取消", [] { engine::Log::Info("取消"); }, "确定",
        [propCode, index] {
            if (auto* audio = AudioManager::Instance()) audio->PlaySFX("dianji");
            // Tested again because a fight may have started between opening the popup and
            // confirming it.
            if (GameData::IsCombat) return;
            if (ScenePropUseManager::UseProp(propCode, index)) {
                const ItemDetails* kind = FindItemKind(propCode);
                engine::Log::Info("使用道具 " + (kind ? kind->propDetails.des : std::string()));
            } else {
                engine::Log::Info("使用道具失败");
            }
        });
}

void GamePropUI::Start() {
    if (const PlayerProps* props = GameData::PlayerProps()) UpdatePropUI(*props);
}

void GamePropUI::OnEnable() {
    EventHandler::UpdatePlayerProps.Subscribe(this, &GamePropUI::OnUpdatePlayerProps);
    if (const PlayerProps* props = GameData::PlayerProps()) UpdatePropUI(*props);
}

void GamePropUI::OnDisable() {
    EventHandler::UpdatePlayerProps.Unsubscribe(this, &GamePropUI::OnUpdatePlayerProps);
}

void GamePropUI::UpdatePropUI(const PlayerProps& playerProps) {
    // Everything is hidden first, so slots that lost their prop or lie beyond the list stay hidden
    // without a separate pass.
    for (const auto& s : slots)
        if (s) s->gameObject()->SetActive(false);
    const auto codes = playerProps.Props();
    std::vector<GamePropSlot*> shown;
    for (std::size_t i = 0; i < codes.size() && i < slots.size(); ++i) {
        if (codes[i] < 0 || !slots[i]) continue;
        slots[i]->gameObject()->SetActive(true);
        // The slot gets its position in the player's props, not its place among the shown ones,
        // because UseProp needs the former.
        slots[i]->Init(codes[i], static_cast<int>(i));
        shown.push_back(slots[i].get());
    }
    // Shown slots side by side in slot order, ending at the bar's right edge.
    for (std::size_t k = 0; k < shown.size(); ++k) {
        auto* rt = engine::RectOf(shown[k]->gameObject());
        const float w = rt->sizeDelta.x, gap = 16;
        // Counts the slots still to come on the right. With three shown slots 100 wide and the gap
        // of 16, the offsets are 232, 116 and 0, so empty slots leave no holes. Each offset uses
        // the slot's own width, so even spacing relies on equal widths.
        const float fromRight = static_cast<float>(shown.size() - 1 - k) * (w + gap);
        rt->Place({1, 0.5f}, {-fromRight, 0}, rt->sizeDelta, {1, 0.5f});
    }
}
