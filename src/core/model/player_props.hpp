#pragma once
// The curator's prop slots: a prop code per slot, -1 for an empty slot. Slots at or beyond the
// capacity are shown locked.
#include <span>
#include <vector>

#include "engine/base/json_record.hpp"

class PlayerProps {
  public:
    int propCapacity = 1;
    std::vector<int> props;
    // The slots as they stood just before the last use of a prop.
    std::vector<int> historyProps;

    SM_JSON_FIELDS(propCapacity, props, historyProps)

    void Initialize(int capacity);
    void ClearAll();
    void UpgradeCapacity(int newCapacity);
    // Returns the slot's previous code; -1 (and an error log) for a bad index.
    int SetProp(int slotIndex, int propCode);
    // Empties a filled slot after recording the configuration; false for a bad or empty slot.
    bool UseProp(int slotIndex);
    void RecordAsLastUsed(int index, int code);
    int GetPropCode(int slotIndex) const;
    bool GetSlotIsLock(int slotIndex) const { return slotIndex >= propCapacity; }
    int PropCapacity() const { return propCapacity; }
    std::span<const int> Props() const { return props; }
};
