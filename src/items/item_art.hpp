#pragma once
// Pictures of the item screens, cached: an item's grid picture (the art kit's, sized to its
// footprint, turned or not), the quality colours, the score digits and the few marks the
// screens use. Every item screen takes its pictures from here.
#include <memory>
#include <string>

#include "core/model/config_rows.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/text_render.hpp"

namespace ItemArt {

// Texture pixels per grid cell.
inline constexpr int kCellPixels = 96;

// Picture of a kind on its footprint (w x h cells of the kind), or on the turned footprint (h x w).
// A missing kind (nullptr) gives the "?" placeholder.
engine::SpritePtr Picture(const ItemDetails* details, bool rotated);
// Frame colour of a quality.
engine::Color QualityColor(ItemQuality quality);
// Digit sprites 0 ... 9 and the hidden digit as sprite 10, for "<sprite=N>" texts.
std::shared_ptr<const engine::TextSpriteSheet> DigitSheet();
// Empty cells of a w x h grid drawn once (cell size and spacing in texture pixels).
engine::SpritePtr GridBackground(int w, int h, int cellPx, int spacingPx, int insetPx);
// Small marks: "lock", "glass" (the searching magnifier), "check", "polluted", "task", "discard".
engine::SpritePtr Mark(const std::string& name);
// Drops every cached picture (tests that change the tables).
void ClearCache();

}  // namespace ItemArt
