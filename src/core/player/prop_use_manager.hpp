#pragma once
// The rules of using props from the curator's prop slots. The scene's singleton component
// forwards to this with the current curator.
#include "core/model/config_rows.hpp"

class PlayerInfo;

class PropUseManager {
  public:
    explicit PropUseManager(PlayerInfo& player) : player_(player) {}

    // Consumes the prop in that slot and applies its effect. False (nothing used) for a code that
    // is not a prop, a bad or empty slot, or a slot that holds another prop.
    bool UseProp(int propCode, int slotIndex);
    // Uses the first slotted prop of that type; raises TriggerPassivityPropEvent when one fired.
    bool TriggerPassiveProp(PropType type);
    void RecoverSan(int value);
    // Raises BackMuseumEvent: the run ends as through an exit.
    void BackMuseum();
    bool CanUseProp(const ItemDetails& details) const;

  private:
    PlayerInfo& player_;
};
