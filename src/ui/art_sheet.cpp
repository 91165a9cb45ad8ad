// Effects as figures, figure stills, and the contact sheet that shows the whole look at once.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/model/config_manager.hpp"
#include "engine/render/camera_math.hpp"
#include "engine/render/renderer2d.hpp"
#include "ui/art_internal.hpp"

namespace art {

using engine::Renderer2D;

namespace {

// A software renderer drawing into a fresh RGBA surface; every renderer copy it made is dropped
// before the renderer goes.
class SurfaceCanvas {
  public:
    // Each step runs only if the one before succeeded, so a failure anywhere leaves r() null,
    // which is what callers test. The size is raised to at least 1 x 1.
    SurfaceCanvas(int w, int h) {
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            r_ = std::make_unique<Renderer2D>(renderer_);
            // Starts from full transparency, so a still keeps a clear background around the
            // figure.
            r_->Clear(Color::Clear());
        }
    }
    ~SurfaceCanvas() {
        // The order matters: the Renderer2D uses the SDL renderer, the textures made for that
        // renderer must be forgotten before it is destroyed, and the software renderer draws into
        // the surface, which therefore goes last.
        r_.reset();
        if (renderer_) {
            engine::ForgetRendererTextures(renderer_);
            SDL_DestroyRenderer(renderer_);
        }
        if (surface_) SDL_FreeSurface(surface_);
    }
    // The class owns raw SDL handles; a copy would release them a second time.
    SurfaceCanvas(const SurfaceCanvas&) = delete;
    SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

    Renderer2D* r() { return r_.get(); }
    SDL_Surface* Surface() {
        // SDL may hold draw calls back in a batch, so they are flushed before anyone reads the
        // pixels. The surface still belongs to the canvas and must be read while the canvas
        // exists.
        if (renderer_) SDL_RenderFlush(renderer_);
        return surface_;
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Renderer2D> r_;
};

// The figure's extent in figure units at rest (for fitting it into a cell).
RectF Bounds(const engine::FigureRecipe& f) {
    // The box starts with the origin, where the feet are, and a height of 0.5, so a recipe without
    // parts still gives a usable rectangle.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0.5f;
    for (const auto& p : f.parts) {
        Vec2 h = p.size * 0.5f;
        if (p.shape == engine::PartShape::Polygon) {
            h = {};
            // Takes the largest distance from the centre on each axis, so the box is symmetric and
            // may be larger than a lopsided polygon, never smaller.
            for (Vec2 q : p.points) h = {std::max(h.x, std::abs(q.x)), std::max(h.y, std::abs(q.y))};
        }
        x0 = std::min(x0, p.center.x - h.x);
        x1 = std::max(x1, p.center.x + h.x);
        y0 = std::min(y0, p.center.y - h.y);
        y1 = std::max(y1, p.center.y + h.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Draws the figure posed at time t of clip with its feet at screen point feet, ppu pixels per unit.
void DrawPose(Renderer2D& r, const engine::FigureRecipePtr& fig, std::string_view clip, float t, Vec2 feet,
              float ppu, bool flip) {
    engine::FigureAnimator a;
    a.figure = fig;
    a.flipX = flip;
    // A clip the figure doesn't have is skipped, and the figure is drawn without any animation
    // set.
    if (fig->Clip(clip)) {
        a.SetAnimation(0, clip, false);
        a.Update(t);
    }
    const Vec2 screen = r.OutputSize();
    engine::CameraView view;
    view.screen = screen;
    view.orthographicSize = screen.y / (2 * ppu);
    // The figure is drawn at the world origin and the camera moves instead. On a 400 pixel wide
    // canvas with feet.x = 100 and ppu = 50 the camera sits at x = 2, which puts the origin 100
    // pixels left of the middle. The y term has the opposite sign because screen y grows
    // downwards.
    view.position = {(screen.x * 0.5f - feet.x) / ppu, (feet.y - screen.y * 0.5f) / ppu};
    a.Draw(r, view, {0, 0}, 1);
}

// Never returns null. The empty string marks an effect without a figure, and EffectFigure tests
// for it by reading the first character.
const char* EffectFigureName(Effect e) {
    switch (e) {
        case Effect::Eye:
            return "fx_eye";
        case Effect::HitPlayer:
            return "fx_hit_player";
        case Effect::HitMonster:
            return "fx_hit_monster";
        case Effect::OrbHp:
            return "orb_hp";
        case Effect::OrbSan:
            return "orb_san";
        case Effect::OrbHpSan:
            return "orb_hpsan";
        case Effect::Fog:
            return "";
    }
    return "";
}

// ---- the sheet's layout ------------------------------------------------------------------------

constexpr Color kSheetInk{0x1b, 0x16, 0x11, 0xff};
constexpr Color kSheetCell{0x3a, 0x2f, 0x23, 0xff};
constexpr Color kSheetEdge{0x8c, 0x6b, 0x3e, 0xff};
constexpr Color kSheetDim{0xb3, 0xa2, 0x86, 0xff};

// Layout and drawing are separate: the methods move a cursor down the page and record operations,
// and Draw replays them in that order. This is needed because the canvas height is known only once
// everything is placed. What is recorded later lies on top, so a cell's background must precede
// its picture.
class Sheet {
  public:
    explicit Sheet(int width) : width_(width) {}

    using Op = std::function<void(Renderer2D&)>;

    void Section(const std::string& title) {
        NewLine();
        y_ += 18;
        Label(title, {kMargin, static_cast<float>(y_)}, 34, kParchment, true);
        const float y = static_cast<float>(y_ + 46);
        // Captures this, so the sheet must stay at the same address until Draw has run.
        ops_.push_back([this, y](Renderer2D& r) {
            r.FillRect({kMargin, y, width_ - 2.0f * kMargin, 2}, kSheetEdge);
        });
        y_ += 56;
        x_ = kMargin;
    }
    void SubTitle(const std::string& title) {
        NewLine();
        Label(title, {kMargin, static_cast<float>(y_)}, 24, kSheetDim, false);
        y_ += 32;
    }
    // Reserves a cell of w x h (plus a label line under it) in the flow; returns its rectangle.
    RectF Cell(float w, float h, const std::string& label, float labelSize = 16) {
        const float lh = label.empty() ? 0 : labelSize + 8;
        // A cell too wide for the page is still placed at the start of a row. At width 540 the
        // limit is 516, so cells of 104 with their gaps start at 24, 138, 252 and 366, and the
        // fifth wraps.
        if (x_ + w > width_ - kMargin && x_ > kMargin) NewLine();
        RectF cell{static_cast<float>(x_), static_cast<float>(y_), w, h};
        ops_.push_back([cell](Renderer2D& r) { r.FillRoundedRect(cell, 6, kSheetCell); });
        if (!label.empty()) Label(label, {cell.x, cell.Top() + 3}, labelSize, kSheetDim, false, w);
        x_ += static_cast<int>(w) + kGap;
        // The tallest cell including its label decides how far the next row moves down.
        rowH_ = std::max(rowH_, static_cast<int>(h + lh));
        return cell;
    }
    // Starts a new row unless width more fits on this one.
    void KeepTogether(float width) {
        if (x_ + width > width_ - kMargin && x_ > kMargin) NewLine();
    }
    void NewLine() {
        // Calling this again on an empty row adds no space, so sections can call it without
        // checking.
        if (rowH_ > 0) y_ += rowH_ + kGap;
        rowH_ = 0;
        x_ = kMargin;
    }
    void Texture(TexturePtr t, RectF at) {
        if (!t) return;
        // The captured pointer keeps the texture alive until the sheet is drawn.
        ops_.push_back([t, at](Renderer2D& r) { r.DrawTexture(*t, {}, at); });
    }
    // The texture centred in the cell, shrunk to fit, never enlarged past scale.
    void Fit(TexturePtr t, RectF cell, float maxScale = 1) {
        if (!t) return;
        // Keeps 4 pixels free on each side. A 200 x 100 texture in a 104 x 104 cell gets min(1,
        // 0.48, 0.96) = 0.48 and is drawn 96 x 48.
        float k = std::min({maxScale, (cell.w - 8) / t->Width(), (cell.h - 8) / t->Height()});
        float w = t->Width() * k, h = t->Height() * k;
        Texture(t, {cell.Center().x - w / 2, cell.Center().y - h / 2, w, h});
    }
    void Op_(Op op) { ops_.push_back(std::move(op)); }

    // Text is rendered now but drawn later with the other operations. Text that yields no texture
    // is left out without affecting the layout.
    void Label(const std::string& text, Vec2 at, float size, Color c, bool serif, float maxWidth = 0) {
        engine::TextStyle st;
        st.face = serif ? engine::FontFace::Serif : engine::FontFace::Sans;
        st.fontSize = size;
        st.color = c;
        st.wrap = false;
        st.rich = false;
        auto block = engine::RenderText(text, st, 1.0f, 0);
        if (!block || !block->texture) return;
        TexturePtr t = block->texture;
        float w = block->size.x, h = block->size.y;
        if (maxWidth > 0 && w > maxWidth) {
            // The height is scaled first, while w still holds the original width. A 200 x 20 label
            // limited to 100 becomes 100 x 10.
            h *= maxWidth / w;
            w = maxWidth;
        }
        Texture(t, {at.x, at.y, w, h});
    }

    // Includes the row still being filled; final only after the last cell has been added.
    int Height() const { return y_ + rowH_ + kMargin; }
    void Draw(Renderer2D& r) {
        for (auto& op : ops_) op(r);
    }

    static constexpr int kMargin = 24, kGap = 10;

  private:
    int width_;
    int x_ = kMargin, y_ = kMargin, rowH_ = 0;
    std::vector<Op> ops_;
};

std::string TypeName(ItemType t) {
    static const char* names[] = {"垃圾", "道具", "展品", "材料"};
    // The clamp keeps an unexpected type value inside the table of four names.
    return names[std::clamp(static_cast<int>(t), 0, 3)];
}

// Monsters are found by comparing the name of the figure each config resolves to, and the first
// match wins. A name nothing recognises is used as its own label.
std::string FigureLabel(const std::string& name) {
    for (const auto& m : ConfigManager::Instance().monsterConfigs.list) {
        auto f = MonsterFigure(m);
        if (f && f->name == name) return m.name + " · " + name;
    }
    if (name == "curator") return "馆长 · curator";
    if (name == "watcher") return "注视者 · watcher";
    if (name.starts_with("tourist_")) return "游客 · " + name;
    return name;
}

void FigureSection(Sheet& s, const std::vector<std::string>& names) {
    constexpr float kW = 80, kH = 104;
    for (const std::string& name : names) {
        auto fig = Figure(name);
        if (!fig) continue;
        s.SubTitle(FigureLabel(name));
        const RectF b = Bounds(*fig);
        // One scale serves all clips of a figure, so their frames can be compared. A figure 1.5
        // high and 1 wide gets min(90 / 1.5, 70 / 1) = 60 pixels per unit; the lower limits stop a
        // tiny figure from being blown up.
        const float ppu = std::min((kH - 14) / std::max(0.5f, b.Top()), (kW - 10) / std::max(0.4f, b.w));
        for (const auto& [clipName, clip] : fig->clips) {
            s.KeepTogether(4 * (kW + Sheet::kGap));  // a clip's frames stay on one row
            for (int i = 0; i < 4; ++i) {
                // Samples the start, one third, two thirds and just short of the end. The 0.999
                // keeps the last frame inside the clip.
                const float t = clip.length * i / 3.0f * (i == 3 ? 0.999f : 1.0f);
                RectF cell = s.Cell(kW, kH, i == 0 ? clipName : "", 15);
                // Top() is y + h, the lower edge of the cell on screen, so the feet stand 8 pixels
                // above it. The x term centres the figure's box, not its origin.
                const Vec2 feet{cell.Center().x - (b.x + b.w * 0.5f) * ppu, cell.Top() - 8};
                // Everything is captured by value because the operation runs long after the loop
                // has ended. The clip rectangle keeps a wide movement from spilling into the
                // neighbouring cells.
                s.Op_([fig, clip = clipName, t, feet, ppu, cell](Renderer2D& r) {
                    r.PushClip(cell);
                    r.FillRect({cell.x + 4, feet.y, cell.w - 8, 1}, Color{0, 0, 0, 80});
                    DrawPose(r, fig, clip, t, feet, ppu, false);
                    r.PopClip();
                });
            }
        }
    }
}

// A small stretch of ruins: walls around a floor with the entrance and the exit.
TexturePtr TilePatch(int mapCode) {
    constexpr int W = 8, H = 5;
    const MapTiles& tiles = TilesForMap(mapCode);
    auto t = engine::Texture::Create(W * kTilePx, H * kTilePx);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Walls line the top, left and right, with a stub three cells long at x = 4; the
            // bottom row stays open floor.
            const bool wall = y == 0 || x == 0 || x == W - 1 || (x == 4 && y < 3);
            // The multipliers scatter the variants in a fixed pattern, so the patch looks the same
            // each time. The modulo needs at least one wall and one floor tile.
            SpritePtr s = wall ? tiles.walls[(x * 7 + y * 3) % tiles.walls.size()]
                               : tiles.floors[(x * 5 + y * 11) % tiles.floors.size()];
            if (x == 1 && y == 3) s = tiles.entrance;
            if (x == 6 && y == 2) s = tiles.exit;
            engine::art::Stamp(*t, *s->texture, x * kTilePx, y * kTilePx);
        }
    t->Apply();
    return t;
}

}  // namespace

// The names must stay in the order of the enum; a value outside the table gives an empty view.
std::string_view EffectName(Effect effect) {
    static constexpr std::string_view kNames[] = {"注视之眼", "馆长命中", "怪物命中", "生命球",
                                                  "San球",    "双色球",   "雾"};
    const auto i = static_cast<std::size_t>(effect);
    return i < std::size(kNames) ? kNames[i] : std::string_view();
}

engine::FigureRecipePtr EffectFigure(Effect effect) {
    const char* name = EffectFigureName(effect);
    return *name ? Figure(name) : nullptr;
}

TexturePtr FigureStill(const engine::FigureRecipePtr& figure, std::string_view clip, float time, int heightPx,
                       bool flip) {
    if (!figure) return nullptr;
    heightPx = std::max(8, heightPx);
    // The key holds all that shapes the picture, with time rounded to milliseconds: 0.45 s becomes
    // 450. The recipe counts only by its name, so two figures with the same name would share
    // stills.
    const std::string key = "still/" + figure->name + "/" + std::string(clip) + "/" +
                            std::to_string(static_cast<int>(std::lround(time * 1000))) + "@" +
                            std::to_string(heightPx) + (flip ? "f" : "");
    return Cached(key, [&]() -> TexturePtr {
        const RectF b = Bounds(*figure);
        // At a height of 100 the figure's box takes 78 pixels and the feet stand at 96, which
        // leaves 18 free above the head.
        const float ppu = heightPx * 0.78f / std::max(0.3f, b.Top());  // headroom for the clip's motion
        const int w = static_cast<int>(std::ceil(std::max(b.w, 0.5f) * ppu + heightPx * 0.2f));
        SurfaceCanvas canvas(w, heightPx);
        if (!canvas.r()) return nullptr;
        // Shifts the feet so that the middle of the box falls on the middle of the picture.
        // Flipping mirrors the figure about its feet, so the shift changes sign.
        const float cx = w * 0.5f - (b.x + b.w * 0.5f) * ppu * (flip ? -1 : 1);
        DrawPose(*canvas.r(), figure, clip, time, {cx, heightPx * 0.96f}, ppu, flip);
        // Has to happen before the canvas leaves scope, since the canvas frees the surface.
        auto t = engine::Texture::FromSurface(canvas.Surface());
        if (t) t->Apply();
        return t;
    });
}

TexturePtr EffectPicture(Effect effect, int sizePx) {
    // Fog has no figure, so it is handled before the lookup, which would give null.
    if (effect == Effect::Fog) return FogPicture(sizePx);
    auto fig = EffectFigure(effect);
    if (!fig) return nullptr;
    return FigureStill(fig, "animation", fig->ClipLength("animation") * 0.45f, sizePx);
}

// Fills the sheet section by section, then creates a canvas of the resulting height and replays
// the recorded operations on it. Returns null if no canvas can be made.
TexturePtr RenderContactSheet(int width) {
    width = std::max(540, width);
    Sheet s(width);
    s.Label("封印博物馆 · 美术总览", {Sheet::kMargin, Sheet::kMargin}, 48, kParchment, true);
    s.Cell(1, 64, "");  // room for the title
    s.NewLine();

    s.Section("物品品质与类型");
    for (int q = 0; q <= 4; ++q) {
        auto quality = static_cast<ItemQuality>(q);
        for (int ty = 0; ty <= 3; ++ty) {
            ItemLook look{TypeName(static_cast<ItemType>(ty)), static_cast<ItemType>(ty), quality, 1, 1};
            RectF cell =
                s.Cell(104, 104, ty == 0 ? std::string(ItemQualityName(quality)) : TypeName(look.type));
            s.Fit(ItemPicture(look, kCellPx), cell);
        }
        ItemLook dirty{"污", ItemType::展品, quality, 1, 1, true};
        s.Fit(ItemPicture(dirty, kCellPx), s.Cell(104, 104, "污染"));
        s.NewLine();
    }

    const auto& items = ConfigManager::Instance().ItemConfigs.list;
    if (!items.empty()) {
        s.Section("物品（格子 × 48 像素）");
        for (const ItemDetails& item : items) {
            ItemLook look = LookOf(item);
            // The extra 8 equals the margin Fit leaves, so items show at full size: a 2 x 3 item
            // gets a cell of 104 x 152. Narrow items are widened to 64 to leave room for the name.
            const float w = look.width * 48.0f + 8, h = look.height * 48.0f + 8;
            RectF cell = s.Cell(std::max(w, 64.0f), h, item.itemName, 14);
            s.Fit(ItemPicture(look, 48), cell);
        }
    }

    s.Section("图标");
    for (Icon icon : kAllIcons)
        s.Fit(IconPicture(icon, kIconMedium), s.Cell(96, 96, std::string(IconName(icon))));
    s.NewLine();
    for (int size : {kIconSmall, kIconMedium, kIconLarge})
        s.Fit(IconPicture(Icon::Coin, size), s.Cell(size + 16.0f, size + 16.0f, std::to_string(size) + "px"));
    int rank = 1;
    for (const SpritePtr& medal : MedalSprites())
        s.Fit(medal->texture, s.Cell(136, 136, "第" + std::to_string(rank++) + "名"));
    s.NewLine();
    auto digits = DigitSheet();
    for (std::size_t i = 0; i < digits->sprites.size(); ++i)
        s.Fit(digits->sprites[i]->texture, s.Cell(60, 80, i == kHiddenDigit ? "10 未知" : std::to_string(i)));

    s.Section("遗迹砖块");
    for (const MapStyle& m : Maps()) {
        s.SubTitle(std::to_string(m.code) + " " + m.name);
        const MapTiles& tiles = TilesForMap(m.code);
        for (std::size_t i = 0; i < tiles.floors.size(); ++i)
            s.Fit(tiles.floors[i]->texture, s.Cell(104, 104, "地面" + std::to_string(i)), 1.5f);
        for (std::size_t i = 0; i < tiles.walls.size(); ++i)
            s.Fit(tiles.walls[i]->texture, s.Cell(104, 104, "墙" + std::to_string(i)), 1.5f);
        s.Fit(tiles.entrance->texture, s.Cell(104, 104, "入口"), 1.5f);
        s.Fit(tiles.exit->texture, s.Cell(104, 104, "出口"), 1.5f);
        s.Fit(TilePatch(m.code), s.Cell(520, 330, "拼接"));
    }

    s.Section("战斗背景");
    for (const MapStyle& m : Maps())
        s.Fit(CombatBackground(m.code), s.Cell(kCombatBgWidth * 0.4f + 8, kCombatBgHeight * 0.4f + 8, m.name),
              0.4f);
    s.NewLine();
    auto fightDigits = DamageDigitSheet();
    for (std::size_t i = 0; i < fightDigits->sprites.size(); ++i)
        s.Fit(fightDigits->sprites[i]->texture,
              s.Cell(60, 80, i == kHiddenDigit ? "10 减号" : std::to_string(i)));

    s.Section("博物馆");
    for (HallPiece p : kAllHallPieces) {
        auto t = HallPicture(p);
        // Tall pieces are scaled to a height of 240 and smaller ones keep their size. The door,
        // 340 high, is scaled by about 0.71.
        const float k = std::min(1.0f, 240.0f / t->Height());
        s.Fit(t, s.Cell(std::max(96.0f, t->Width() * k + 8), t->Height() * k + 8,
                        std::string(HallPieceName(p))));
    }

    s.Section("特效");
    for (Effect e : kAllEffects) {
        if (e == Effect::Fog) {
            RectF cell = s.Cell(200, 200, std::string(EffectName(e)));
            auto fog = FogPicture(192);
            const Color tint = MapColors(101).fog;
            s.Op_([fog, cell, tint](Renderer2D& r) {
                // The picture itself is white, so it is drawn with a map's fog colour to show it
                // as tinted fog.
                r.DrawTexture(*fog, {}, {cell.x + 4, cell.y + 4, 192, 192}, tint);
            });
            continue;
        }
        auto fig = EffectFigure(e);
        if (!fig) continue;
        const float L = fig->ClipLength("animation");
        for (int i = 0; i < 5; ++i) {
            RectF cell = s.Cell(96, 96, i == 0 ? std::string(EffectName(e)) : "");
            // Five frames spread evenly from the start to 99.9 % of the clip, which keeps the last
            // one short of the end.
            s.Fit(FigureStill(fig, "animation", L * i / 4.0f * 0.999f, 88), cell);
        }
        s.NewLine();
    }

    s.Section("角色与动作");
    FigureSection(s, FigureNames());

    SurfaceCanvas canvas(width, s.Height());
    if (!canvas.r()) return nullptr;
    // Replaces the transparent background the canvas starts with, so the finished sheet is opaque.
    canvas.r()->Clear(kSheetInk);
    canvas.r()->FillRect({0, 0, static_cast<float>(width), 4}, kSheetEdge);
    s.Draw(*canvas.r());
    auto out = engine::Texture::FromSurface(canvas.Surface());
    if (out) out->Apply();
    return out;
}

// error may be null. It is written only on failure, so a caller should go by the return value and
// not by the text.
bool WriteContactSheet(const std::string& path, std::string* error) {
    auto sheet = RenderContactSheet();
    if (!sheet) {
        if (error) *error = "美术总览无法绘制";
        return false;
    }
    if (!sheet->SavePng(path)) {
        if (error) *error = "无法写入 " + path;
        return false;
    }
    return true;
}

}  // namespace art
