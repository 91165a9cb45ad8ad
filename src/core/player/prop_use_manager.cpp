/*
 * Spends props from the curator's slots and turns each into its effect. Active and passive use
 * both end in UseProp, which checks the code and the slot, consumes the prop, announces the new
 * slots and only then applies the effect. Sanity goes through the player and the return to the
 * museum through an event.
 */
#include "core/player/prop_use_manager.hpp"

#include "core/model/event_handler.hpp"
#include "core/player/player_info.hpp"
#include "engine/base/log.hpp"
#include "items/model/item.hpp"

namespace {
// Gives null both for an unknown code and for an item that is not a prop, so callers need one
// test.
const ItemDetails* PropKind(int code) {
    const ItemDetails* d = FindItemKind(code);
    return d && d->itemType == ItemType::道具 ? d : nullptr;
}
}  // namespace

bool PropUseManager::UseProp(int propCode, int slotIndex) {
    const ItemDetails* details = PropKind(propCode);
    if (!details) {
        engine::Log::ErrorF("未找到功能ID: {0}", propCode);
        return false;
    }
    // A stale tap (the slot changed since the bar was drawn) must not use another prop.
    const int held = player_.playerProps.GetPropCode(slotIndex);
    // A negative code marks an empty slot; it passes this test and is left for the slot's own
    // UseProp to refuse.
    if (held >= 0 && held != propCode) {
        engine::Log::WarningF("道具栏槽位 {0} 不是道具 {1}", slotIndex, propCode);
        return false;
    }
    // Nothing has been changed or announced up to here, so a refusal leaves no trace.
    if (!player_.playerProps.UseProp(slotIndex)) return false;
    EventHandler::CallUpdatePlayerProps(player_.playerProps);
    switch (details->propDetails.propType) {
        case PropType::回城:
            BackMuseum();
            break;
        case PropType::恢复san值:
            RecoverSan(details->propDetails.sanValue);
            break;
        case PropType::替死:
        case PropType::抵消注视:
            break;  // their callers act on the result
    }
    return true;
}

// Scans from slot 0 and stops at the first prop that is really consumed; if UseProp refuses one,
// the search goes on. The passive event follows the consumption, so its listeners see the slots
// already updated.
bool PropUseManager::TriggerPassiveProp(PropType type) {
    const PlayerProps& slots = player_.playerProps;
    for (int i = 0; i < slots.PropCapacity(); ++i) {
        const int code = slots.GetPropCode(i);
        if (code < 0) continue;
        const ItemDetails* details = PropKind(code);
        if (!details || details->propDetails.propType != type) continue;
        if (UseProp(code, i)) {
            EventHandler::CallTriggerPassivityPropEvent(type);
            return true;
        }
    }
    return false;
}

void PropUseManager::RecoverSan(int value) { player_.AddSanValue(static_cast<float>(value)); }

void PropUseManager::BackMuseum() { EventHandler::CallBackMuseumEvent(); }

bool PropUseManager::CanUseProp(const ItemDetails& /*details*/) const { return true; }
