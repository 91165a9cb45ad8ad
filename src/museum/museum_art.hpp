#pragma once
// The museum hall laid out from the art kit's pieces: the two floor halls and the two walls in one
// picture, the floor and wall cases, the lamp (dark over a polluted exhibit) and its
// quality-coloured cone, the veil, rope and padlock of a locked area, tourist figures and item
// pictures. Made once and shared.
#include <string>
#include <vector>

#include "core/model/config_enums.hpp"
#include "engine/anim/figure.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/text_render.hpp"
#include "items/model/item_enums.hpp"

class HallLayout;

namespace museum_art {

// World pixels per unit of the hall pictures.
inline constexpr float kPixelsPerUnit = 64;

engine::Color QualityColor(ItemQuality quality);
// Floor halls and walls; pivot on world (0, 0), the floor's front corner.
engine::SpritePtr Hall(const HallLayout& layout);
// A case of that kind; pivot at the cell's centre.
engine::SpritePtr Case(BoothType type);
// The lamp shade over a case and its cone of light by quality.
engine::SpritePtr Lampshade(ItemQuality quality, bool dark);
engine::SpritePtr LightCone(ItemQuality quality);
// The dark veil over a locked area (its cells) with a padlock.
engine::SpritePtr Veil(const HallLayout& layout, int area);
// A tourist figure, by variant (idle and move clips; feet at the origin, one unit tall).
engine::FigureRecipePtr TouristFigure(int variant);
int TouristVariants();
// A clip of a tourist drawn once into frames (a whole hall of figures drawn part by part each
// frame cost more than the rest of the hall); pivot at the feet, about 1.05 units tall.
struct FigureFrames {
    std::vector<engine::SpritePtr> frames;
    float length = 1;  // seconds
};
const FigureFrames& TouristFrames(int variant, const std::string& clip, bool facingRight);
// The icon of an item kind: its name's first character in a frame of its quality colour.
engine::SpritePtr ItemIcon(int code, int sizePx = 96);
// The hint over a polluted exhibit.
engine::SpritePtr PollutedMark();

}  // namespace museum_art

namespace museum_art {
// Digits 0-9 (and the hidden digit as 10) for "<sprite index=N>" texts.
std::shared_ptr<const engine::TextSpriteSheet> DigitSheet();
}  // namespace museum_art
