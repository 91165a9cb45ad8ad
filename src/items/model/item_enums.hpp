#pragma once
// Item enumerations that the configuration rows do not carry. The others (ItemQuality, ItemType,
// AffixEffect, AffixPolarity, MatrixType, PropType, PropUseType, BoothType) live with the rows.
#include "core/model/config_enums.hpp"

enum class ItemState : int { normal = 0, pollute = 1 };
SM_JSON_ENUM_RANGE(ItemState, normal, pollute)
enum class IdentifyStatus : int { Pending = 0, Identified = 1, NotRequired = 2 };
SM_JSON_ENUM_RANGE(IdentifyStatus, Pending, NotRequired)
// Where an item view sits: a grid cell or a prop-bar slot.
enum class ItemSlotType : int { 库存 = 0, 道具 = 1 };
SM_JSON_ENUM_RANGE(ItemSlotType, 库存, 道具)
