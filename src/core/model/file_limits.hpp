#pragma once
// How big and how deep each kind of file the game reads may be. The largest save the game can
// write (the biggest backpack, warehouse and run of the shipped tables) is well under a megabyte,
// and no record nests past a dozen levels; anything beyond these is damage, not progress.
#include "engine/base/json_record.hpp"

namespace FileLimits {
inline constexpr engine::json::ReadLimits Save{16u << 20, 32};
inline constexpr engine::json::ReadLimits DeathBoard{2u << 20, 32};
inline constexpr engine::json::ReadLimits SideStore{1u << 20, 32};
inline constexpr engine::json::ReadLimits Preferences{1u << 20, 32};
inline constexpr engine::json::ReadLimits Table{16u << 20, 32};
inline constexpr engine::json::ReadLimits Settings{256u << 10, 32};
}  // namespace FileLimits
