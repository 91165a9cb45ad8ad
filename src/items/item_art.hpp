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
// A grid panel drawn once at its exact pixel size: the ink gradient, the warm edge and the empty
// cells (cols x rows, the first cell's top-left at origin, all in pixels).
struct PanelLook {
    int width = 0, height = 0;
    int cols = 0, rows = 0;
    engine::Vec2 origin;
    float cell = 0, step = 0;
    float corner = 0, edge = 0;
};
engine::SpritePtr PanelBackground(const PanelLook& look);
// Small marks: "lock", "glass" (the searching magnifier), "check", "polluted", "task", "discard".
engine::SpritePtr Mark(const std::string& name);
// The same picture resampled once to exactly w x h pixels: drawn at that size, the software
// renderer copies it instead of scaling it every frame. The source itself for a size of 0.
engine::SpritePtr AtPixels(const engine::SpritePtr& sprite, int w, int h);
// Pixels a canvas length covers on screen, rounded as the renderer rounds a copy's size.
int ScreenPixels(float canvasUnits, float scaleFactor);
// Drops every cached picture (tests that change the tables).
void ClearCache();

}  // namespace ItemArt
