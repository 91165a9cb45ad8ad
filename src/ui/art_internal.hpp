#pragma once
// Shared pieces of the art kit's renderers: the compiled-in recipes, the picture cache, glyphs
// and a few drawing helpers on top of engine/art.
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/art/canvas.hpp"
#include "engine/art/noise.hpp"
#include "engine/art/palette.hpp"
#include "ui/art_kit.hpp"

namespace art {

using engine::RectF;
using engine::Shade;
using engine::Texture;
using engine::Vec2;
namespace ea = engine::art;

// The text of a recipe file of content/art by its stem ("style", "figures"); empty when absent.
std::string_view RecipeText(std::string_view stem);
// The parsed recipe; an empty object when absent or malformed (logged once).
const nlohmann::json& Recipe(std::string_view stem);
// A colour field of a recipe object, or the fallback.
Color ColorField(const nlohmann::json& object, const char* key, Color fallback);

// The cached texture under key, made by make on first use.
TexturePtr Cached(const std::string& key, const std::function<TexturePtr()>& make);

// The glyph of text as white coverage, about pixelHeight tall; none without a font.
TexturePtr Glyph(std::string_view text, float pixelHeight, bool serif = true);
// The first character of a UTF-8 name.
std::string FirstCharacter(std::string_view name);

// Polygon from points in a unit box mapped into r (x right, y down).
std::vector<engine::Vec2> InBox(const engine::RectF& r, std::initializer_list<engine::Vec2> unit);
// A regular star or polygon around c (points = corners; inner < outer gives a star).
std::vector<engine::Vec2> Star(engine::Vec2 c, int points, float outer, float inner, float turnDeg = -90);
// Fills with a dark rim of width rim drawn first (the kit's ink line).
void InkPolygon(engine::Texture& t, const std::vector<engine::Vec2>& pts, Color fill, Color rim,
                float rim_width);
void InkCircle(engine::Texture& t, engine::Vec2 c, float r, Color fill, Color rim, float rimWidth);
// Light from the upper left: a soft highlight over the shape's upper half (alpha of the shape kept).
void TopLight(engine::Texture& t, float strength);
// The common ink outline and soft drop shadow of a standalone picture.
TexturePtr Finish(const engine::Texture& t, float outline, int pad);

// A seamless tile of fog (white, alpha only).
TexturePtr FogPicture(int sizePx);

inline constexpr Color kInkLine{0x12, 0x0e, 0x0a, 0xff};
inline constexpr Color kParchment{0xe3, 0xd4, 0xb9, 0xff};

}  // namespace art
