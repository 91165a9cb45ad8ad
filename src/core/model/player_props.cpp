/*
 * Keeps two arrays of prop codes: the current slots and a snapshot from just before a prop is
 * used. The capacity bounds the indexes callers may pass, and -1 marks an empty slot. Using a prop
 * reads the slot, takes the snapshot and then empties the slot.
 */
#include "core/model/player_props.hpp"

#include <algorithm>

#include "engine/base/log.hpp"

void PlayerProps::Initialize(int capacity) {
    // A capacity of 0 or less becomes 1, so there is at least one slot.
    propCapacity = std::max(capacity, 1);
    props.assign(static_cast<size_t>(propCapacity), -1);
    historyProps.assign(static_cast<size_t>(propCapacity), -1);
    ClearAll();
}

void PlayerProps::ClearAll() {
    std::fill(props.begin(), props.end(), -1);
    std::fill(historyProps.begin(), historyProps.end(), -1);
}

void PlayerProps::UpgradeCapacity(int newCapacity) {
    if (propCapacity >= newCapacity) {
        engine::Log::Warning("新容量小于等于当前容量，无需升级");
        return;
    }
    const int old = propCapacity;
    // Old codes keep their positions and new slots start at -1: growing from 2 to 4 turns {5, 7}
    // into {5, 7, -1, -1}.
    auto grow = [&](std::vector<int>& slots) {
        std::vector<int> next(static_cast<size_t>(newCapacity), -1);
        std::copy_n(slots.begin(), std::min(slots.size(), next.size()), next.begin());
        slots = std::move(next);
    };
    grow(props);
    grow(historyProps);
    propCapacity = newCapacity;
    engine::Log::InfoF("道具栏升级成功：{0} → {1}", old, newCapacity);
}

int PlayerProps::SetProp(int slotIndex, int propCode) {
    if (slotIndex < 0 || slotIndex >= propCapacity) {
        engine::Log::ErrorF("槽位索引越界：{0} (容量：{1})", slotIndex, propCapacity);
        return -1;
    }
    // A record read from an older file may carry fewer entries than its capacity.
    if (props.size() < static_cast<size_t>(propCapacity)) props.resize(static_cast<size_t>(propCapacity), -1);
    const int old = props[static_cast<size_t>(slotIndex)];
    props[static_cast<size_t>(slotIndex)] = propCode;
    engine::Log::InfoF("道具槽 {0}：{1} → {2}", slotIndex, old, propCode);
    return old;
}

bool PlayerProps::UseProp(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= propCapacity) {
        engine::Log::ErrorF("槽位索引越界：{0}", slotIndex);
        return false;
    }
    const int code = GetPropCode(slotIndex);
    if (code < 0) {
        engine::Log::InfoF("槽位 {0} 为空，无法使用", slotIndex);
        return false;
    }
    // Has to come before the slot is emptied, or the snapshot would lack the prop being used.
    RecordAsLastUsed(slotIndex, code);
    // The index is within the array here, because GetPropCode gives -1 past its end.
    props[static_cast<size_t>(slotIndex)] = -1;
    return true;
}

void PlayerProps::RecordAsLastUsed(int /*index*/, int /*code*/) {
    historyProps = props;
    engine::Log::Info("当前道具配置已记录为上次使用");
}

int PlayerProps::GetPropCode(int slotIndex) const {
    if (slotIndex < 0 || slotIndex >= propCapacity || static_cast<size_t>(slotIndex) >= props.size())
        return -1;
    return props[static_cast<size_t>(slotIndex)];
}
