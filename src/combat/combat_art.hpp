#pragma once
// The combat panel's backgrounds as sprite resources under each level's combatBgPath.

namespace combat_art {

// Registers every level's combatBgPath as a sprite resource drawn for its map by the art kit.
void RegisterBackgrounds();

}  // namespace combat_art
