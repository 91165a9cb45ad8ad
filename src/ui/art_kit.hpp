#pragma once
// The game's code-drawn art: item pictures, icons, the digit sheet and medals, figures with named
// clips, ruins tiles per map, museum hall pieces and effects, all in one look (docs/art.md).
// Colours and figure plans come from the recipes in content/art, compiled into the game.
// Every picture is made once and cached; a frame only draws the cached textures.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/config_enums.hpp"
#include "core/player/player_info.hpp"
#include "engine/anim/figure.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/text_render.hpp"

struct ItemDetails;
struct MonsterDetails;

namespace art {

using engine::Color;
using engine::SpritePtr;
using engine::TexturePtr;

// ---- sizes in pixels at the 1080 x 1920 reference ------------------------------------------------

inline constexpr int kCellPx = 96;       // one grid cell of an item picture
inline constexpr int kIconSmall = 48;    // inline with body text
inline constexpr int kIconMedium = 72;   // HUD counters, list rows
inline constexpr int kIconLarge = 120;   // buttons, medals, popups
inline constexpr int kTilePx = 64;       // one ruins cell (one world unit)
inline constexpr int kDigitHeight = 64;  // digit sheet glyphs
inline constexpr int kHiddenDigit = 10;  // "<sprite=10>": the digit not yet known

// ---- style -----------------------------------------------------------------------------------

struct QualityStyle {
    Color frame;  // the frame and the silhouette's rim
    Color light;  // highlight on the frame, glow for the top qualities
    Color fill;   // the picture's ground
    Color glyph;  // the name glyph
};
const QualityStyle& QualityColors(ItemQuality quality);

// The floor and wall tones every place has: darkest joints, body, highlights, and the wall's cap.
struct SurfaceTones {
    Color floorDark, floorMid, floorLight;
    Color wallDark, wallMid, wallLight, wallTop;
};

struct MapStyle : SurfaceTones {
    int code = 0;
    std::string name, floorKind, wallKind;
    Color accent, fog, voidColor;
};
// Unknown codes get the first map's style.
const MapStyle& MapColors(int mapCode);
const std::vector<MapStyle>& Maps();

struct MuseumStyle : SurfaceTones {
    Color rug, rugEdge, brass, glass, wood, woodLight, velvet, lamp, plant, stone;
};
const MuseumStyle& MuseumColors();

// ---- item pictures ---------------------------------------------------------------------------

struct ItemLook {
    std::string name;  // its first character is the glyph
    ItemType type = ItemType::垃圾;
    ItemQuality quality = ItemQuality::普通物品;
    int width = 1, height = 1;  // grid cells, unturned
    bool polluted = false;      // a sickly stain over the picture
};
ItemLook LookOf(const ItemDetails& item, bool polluted = false);

// width x height cells of cellPx pixels: the quality frame, the type's silhouette, the name glyph.
// A turned item: swap width and height in the look; the glyph stays upright.
TexturePtr ItemPicture(const ItemLook& look, int cellPx = kCellPx);
SpritePtr ItemSprite(const ItemLook& look, int cellPx = kCellPx);
// What is not known yet: the frame's shape in ink with the type's silhouette, no name glyph.
TexturePtr ItemShadow(const ItemLook& look, int cellPx = kCellPx);
// The quality frame alone (the background behind an item in a grid or a details panel).
TexturePtr QualityFrame(ItemQuality quality, int widthCells, int heightCells, int cellPx = kCellPx);

// ---- icons -----------------------------------------------------------------------------------

enum class Icon {
    Coin,
    San,
    Hp,
    Seal,
    Lock,
    Advert,
    Attack,
    AttackSpeed,
    PropSan,         // 恢复san值
    PropReturn,      // 回城
    PropSubstitute,  // 替死
    PropCancelGaze,  // 抵消注视
};
inline constexpr Icon kAllIcons[] = {
    Icon::Coin,           Icon::San,           Icon::Hp,          Icon::Seal,    Icon::Lock,
    Icon::Advert,         Icon::Attack,        Icon::AttackSpeed, Icon::PropSan, Icon::PropReturn,
    Icon::PropSubstitute, Icon::PropCancelGaze};
std::string_view IconName(Icon icon);  // Chinese label
Icon PropIcon(PropType type);
// A square icon of sizePx pixels on a transparent ground, with its soft shadow.
TexturePtr IconPicture(Icon icon, int sizePx = kIconMedium);
SpritePtr IconSprite(Icon icon, int sizePx = kIconMedium);

// ---- digit sheet and medals ------------------------------------------------------------------

// Sprites 0-9 show the digits, sprite 10 the hidden digit; for Text::spriteSheet or
// Text::SetDefaultSpriteSheet, so "<sprite=4><sprite=2>" reads 42.
std::shared_ptr<const engine::TextSpriteSheet> DigitSheet();
enum class Medal { Gold, Silver, Bronze };
SpritePtr MedalSprite(Medal medal, int sizePx = kIconLarge);
// Gold, silver, bronze: the pictures for ranks 1 to 3.
std::vector<SpritePtr> MedalSprites(int sizePx = kIconLarge);

// ---- figures ---------------------------------------------------------------------------------

// Every figure stands about one unit tall at scale 1 with its feet at the origin; a monster row's
// scale multiplies that. Clips by role:
//   curator: idle, move, attack, hit, die, each also with the suffix "2" (Confused) and "3"
//            (NearBreakdown): idle2, move3, die2 …
//   tourist: idle, move;  watcher: idle, appear;  monster and boss: idle, move, attack, hit, die;
//   effect: animation (and idle).
// None when the name is unknown.
engine::FigureRecipePtr Figure(std::string_view name);
engine::FigureRecipePtr CuratorFigure();
engine::FigureRecipePtr WatcherFigure();
// By a monster row's prefabPath or combatPrefabPath ("Monster_Cultist", "CombatBoss_Abbot").
engine::FigureRecipePtr MonsterFigure(std::string_view prefabPath);
engine::FigureRecipePtr MonsterFigure(const MonsterDetails& monster);
int TouristVariantCount();
engine::FigureRecipePtr TouristFigure(int variant);  // any int: taken modulo the count
// "" for Good, "2" for Confused, "3" for NearBreakdown.
std::string_view SanSuffix(PlayerSanState state);
// Every figure name in recipe order.
std::vector<std::string> FigureNames();

// ---- ruins tiles -----------------------------------------------------------------------------

// Sprites of kTilePx pixels per world unit, pivot at the lower-left corner (a cell's world
// position), for TileLayer::SetTile. Floors and walls index by TileVariants' road and wall values.
struct MapTiles {
    std::vector<SpritePtr> floors;
    std::vector<SpritePtr> walls;
    SpritePtr entrance;
    SpritePtr exit;
};
inline constexpr int kFloorVariants = 4;
inline constexpr int kWallVariants = 3;
const MapTiles& TilesForMap(int mapCode);

// ---- museum hall pieces ----------------------------------------------------------------------

enum class HallPiece {
    FloorLeft,   // 左区域地面展馆
    FloorRight,  // 右区域地面展馆
    WallLeft,    // the left hall wall, with its panelling
    WallRight,
    FloorCase,      // 地面展柜: a glass case on a plinth, seen from the front
    WallCaseLeft,   // 左墙展柜
    WallCaseRight,  // 右墙展柜
    Lamp,           // a hanging brass lamp
    Sconce,         // a wall lamp
    Pillar,
    Rug,
    Plant,
    Rope,  // the stanchions and rope in front of a locked hall
    Door,  // the hall entrance
};
inline constexpr HallPiece kAllHallPieces[] = {
    HallPiece::FloorLeft, HallPiece::FloorRight,   HallPiece::WallLeft,      HallPiece::WallRight,
    HallPiece::FloorCase, HallPiece::WallCaseLeft, HallPiece::WallCaseRight, HallPiece::Lamp,
    HallPiece::Sconce,    HallPiece::Pillar,       HallPiece::Rug,           HallPiece::Plant,
    HallPiece::Rope,      HallPiece::Door};
std::string_view HallPieceName(HallPiece piece);  // Chinese label
// Textures at the reference scale (1 px = 1 reference unit on a 1080-wide screen).
TexturePtr HallPicture(HallPiece piece);
// pixelsPerUnit as given (world use); pivot bottom centre.
SpritePtr HallSprite(HallPiece piece, float pixelsPerUnit = 100);

// ---- world map -------------------------------------------------------------------------------

// A place on the world map: a map code (0 the museum) at a pixel of the map picture.
struct MapSite {
    int mapCode = 0;
    engine::Vec2 pixel;
};
// The chart: land and sea, each ruin's land in its fog, the dashed road through the sites in
// order, the brass frame and the compass rose. Made anew on each call (the scene keeps it).
TexturePtr WorldMapPicture(const std::vector<MapSite>& sites, int widthPx, int heightPx);
// The emblem of a ruin (0: the museum), square, on a transparent ground.
TexturePtr MapSitePicture(int mapCode, int sizePx);
// The title screens' backdrop: the seal's rune ring with the god's eye over the museum on its
// hill; broken: the ring cracked and the sky gone red (after the game is over).
TexturePtr TitlePicture(int widthPx, int heightPx, bool broken);

// ---- effects ---------------------------------------------------------------------------------

enum class Effect { Eye, HitPlayer, HitMonster, OrbHp, OrbSan, OrbHpSan, Fog };
inline constexpr Effect kAllEffects[] = {Effect::Eye,    Effect::HitPlayer, Effect::HitMonster, Effect::OrbHp,
                                         Effect::OrbSan, Effect::OrbHpSan,  Effect::Fog};
std::string_view EffectName(Effect effect);
// A figure whose clip "animation" plays the effect once (none for Fog, which is a texture).
engine::FigureRecipePtr EffectFigure(Effect effect);
// A still of the effect; for Fog a seamless tile of drifting fog (white, alpha only; tint it).
TexturePtr EffectPicture(Effect effect, int sizePx = 256);

// ---- combat panel ----------------------------------------------------------------------------

inline constexpr int kCombatBgWidth = 510, kCombatBgHeight = 620;
// The fight's backdrop for a map, in the map's own colours: a vaulted wall with its arches, a
// worn floor, two warm lamps and the dark drawing in at the edges.
TexturePtr CombatBackground(int mapCode);
// The digit sheet with sprite 10 drawn as a minus sign: a fight's numbers read "-27".
std::shared_ptr<const engine::TextSpriteSheet> DamageDigitSheet();

// A still of a figure in a clip at a time, heightPx tall (portraits, previews, stills of
// effects); flipped faces right. None for a null figure.
TexturePtr FigureStill(const engine::FigureRecipePtr& figure, std::string_view clip, float time, int heightPx,
                       bool flip = false);

// ---- review ----------------------------------------------------------------------------------

// Every picture and every clip frame on one labelled sheet, width pixels wide.
TexturePtr RenderContactSheet(int width = 1080);
bool WriteContactSheet(const std::string& path, std::string* error = nullptr);

// Drops every cached picture (they are made again on demand).
void ClearCache();

}  // namespace art
