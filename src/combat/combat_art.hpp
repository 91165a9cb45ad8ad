#pragma once
// The combat panel's backgrounds, one per map in the map's own colours: a vaulted wall with its
// arches, a worn floor, two warm lamps and the dark drawing in at the edges.
#include <memory>
#include <string>

#include "engine/render/texture.hpp"
#include "engine/text/text_render.hpp"

namespace combat_art {

inline constexpr int kBgWidth = 510, kBgHeight = 620;

engine::TexturePtr CombatBackground(int mapCode);
// The digit sheet with sprite 10 drawn as a minus sign: a fight's numbers read "-27".
std::shared_ptr<const engine::TextSpriteSheet> DamageDigitSheet();
// Registers every level's combatBgPath as a sprite resource drawn for its map.
void RegisterBackgrounds();

}  // namespace combat_art
