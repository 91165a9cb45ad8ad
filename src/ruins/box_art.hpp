#pragma once
// The containers' code-drawn pictures: one look per family of kinds (chest, cabinet, sack, urn,
// stone), coloured by the kind, and the search button's two faces.
#include <string_view>

#include "engine/render/texture.hpp"

namespace box_art {

// Pixels per world unit of a container picture (one cell is one unit).
inline constexpr int kPixelsPerUnit = 64;

// A container standing on its cell: about one unit wide, its foot at the sprite's bottom centre.
// Chosen by the last part of the kind's prefab path ("…/Box_Wood", "…/Box_Urn"); unknown ones get the
// wooden chest.
engine::SpritePtr ContainerSprite(std::string_view prefabPath);
// The round search button: a magnifier on brass (safe) or on a red ground with a warning rim.
engine::SpritePtr SearchButtonSprite(bool dangerous);

}  // namespace box_art
