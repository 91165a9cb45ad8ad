/*
 * Lays out styled text and draws it into one RGBA surface that becomes a texture. BuildLayout
 * parses the runs, flattens them to code points with advances, breaks them into lines and stacks
 * these; MeasureText stops there, while RenderText goes on to draw. Inline sprites are not drawn
 * but returned as rectangles for the caller. TextCache sits in front of RenderText and shares one
 * process-wide state without locking, so calls into it must not overlap between threads.
 */
#include "engine/text/text_render.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <list>
#include <unordered_map>

#include "engine/base/reset.hpp"
#include "engine/text/line_break.hpp"
#include "engine/text/rich_text.hpp"
#include "engine/text/utf8.hpp"

namespace engine {

namespace {

// Stands in for a sprite among the code points, so line breaking measures it like a character. It
// does not count as wide, so whether a line may break beside it depends on its neighbour.
constexpr char32_t kSpriteMark = 0xFFFC;

// The three vectors grow together and share one index; anything skipped, such as '\r', must be
// skipped in all of them.
struct Glyphs {
    std::u32string cps;
    std::vector<float> adv;
    std::vector<int> run;  // run index of each code point
};

struct RunFont {
    const Font* font = nullptr;
    const Font* outline = nullptr;
    int px = 0;
};

// fonts runs parallel to runs, and the lineTop, lineHeight and lineAscent vectors parallel to
// lines. The font pointers belong to Fonts, so a Layout should live no longer than the call that
// builds it.
struct Layout {
    std::vector<RichRun> runs;
    std::vector<RunFont> fonts;
    Glyphs g;
    std::vector<LineSpan> lines;
    std::vector<float> lineTop, lineHeight, lineAscent;
    float width = 0, height = 0;
    int outlinePx = 0;
};

// An absolute size replaces the label's size but is still multiplied by the pixel scale: size 40
// at scale 1.5 gives 60. The floor of 1 covers <size=0>.
int RunPixelSize(const RichRun& r, const TextStyle& st, float scale) {
    float size = r.size ? *r.size : st.fontSize * r.sizeScale;
    return std::max(1, static_cast<int>(std::lround(size * scale)));
}

const Sprite* SheetSprite(const TextStyle& st, int index) {
    if (!st.sprites || index < 0 || index >= static_cast<int>(st.sprites->sprites.size())) return nullptr;
    return st.sprites->sprites[index].get();
}

// Keeps the sprite's proportions at the given height: 64 by 32 at height 20 is 40 wide. A missing
// sprite takes up a square.
float SpriteWidth(const Sprite* sp, float lineH) {
    if (!sp || sp->rect.h <= 0) return lineH;
    return lineH * sp->rect.w / sp->rect.h;
}

// Appends to L, which must start out empty. Returns false as soon as one run has no font, leaving
// L half filled.
bool BuildLayout(std::string_view text, const TextStyle& st, float scale, float wrapPx, Layout& L) {
    L.runs = ParseRichText(text, st.rich);
    L.outlinePx =
        st.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(st.outlineWidth * scale))) : 0;
    for (std::size_t r = 0; r < L.runs.size(); ++r) {
        const RichRun& run = L.runs[r];
        RunFont rf;
        rf.px = RunPixelSize(run, st, scale);
        rf.font = Fonts::Get(st.face, rf.px, run.bold);
        if (!rf.font) return false;
        if (L.outlinePx > 0) rf.outline = Fonts::Get(st.face, rf.px, run.bold, L.outlinePx);
        L.fonts.push_back(rf);
        if (run.sprite >= 0) {
            L.g.cps.push_back(kSpriteMark);
            // A sprite is as tall as the font's ascent, so it stands on the baseline like a
            // capital letter.
            L.g.adv.push_back(SpriteWidth(SheetSprite(st, run.sprite), static_cast<float>(rf.font->ascent)));
            L.g.run.push_back(static_cast<int>(r));
            continue;
        }
        // No increment here: utf8::Next moves i forward.
        for (std::size_t i = 0; i < run.text.size();) {
            char32_t cp = utf8::Next(run.text, i);
            if (cp == U'\r') continue;
            L.g.cps.push_back(cp);
            // Newlines stay in the list with zero width because BreakLines needs to see them.
            L.g.adv.push_back(cp == U'\n' ? 0.0f : Fonts::Advance(rf.font, cp));
            L.g.run.push_back(static_cast<int>(r));
        }
    }
    L.lines = BreakLines(L.g.cps, L.g.adv, st.wrap ? wrapPx : 0);
    float y = 0;
    const Font* baseFont =
        Fonts::Get(st.face, std::max(1, static_cast<int>(std::lround(st.fontSize * scale))));
    for (const LineSpan& line : L.lines) {
        float h = 0, asc = 0;
        // The style's own size sets the height of empty lines and lines of small text.
        if (baseFont) {
            h = static_cast<float>(baseFont->lineSkip);
            asc = static_cast<float>(baseFont->ascent);
        }
        for (int i = line.begin; i < line.end; ++i) {
            const Font* f = L.fonts[L.g.run[i]].font;
            h = std::max(h, static_cast<float>(f->lineSkip));
            asc = std::max(asc, static_cast<float>(f->ascent));
        }
        L.lineTop.push_back(y);
        L.lineHeight.push_back(h);
        L.lineAscent.push_back(asc);
        y += h * st.lineSpacing;
        L.width = std::max(L.width, line.width);
    }
    // Takes the extra spacing off the last line. Two lines of 40 at spacing 1.5 add up to 120, and
    // removing 20 leaves 60 + 40 = 100.
    if (!L.lines.empty()) y += L.lineHeight.back() * (1.0f - st.lineSpacing);
    L.height = y;
    L.width = std::ceil(L.width) + 2.0f * L.outlinePx;
    L.height = std::ceil(L.height) + 2.0f * L.outlinePx;
    return true;
}

// Aligns within the widest line, not the wrap width, so a single-line block has next to no free
// space. The outline margin is left out here, as RenderText adds it to the start position.
float LineOffset(const Layout& L, const LineSpan& line, HAlign a) {
    float free = L.width - 2.0f * L.outlinePx - line.width;
    switch (a) {
        case HAlign::Center:
            return std::floor(free * 0.5f);
        case HAlign::Right:
            return free;
        default:
            return 0;
    }
}

void Blit(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    // SDL_BlitSurface writes the clipped area back into this rectangle, hence the local copy.
    SDL_Rect d{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, dst, &d);
}

}  // namespace

Vec2 MeasureText(std::string_view text, const TextStyle& style, float pixelScale, float wrapWidthPx) {
    if (text.empty()) return {0, 0};
    Layout L;
    if (!BuildLayout(text, style, pixelScale, wrapWidthPx, L)) return {0, 0};
    return {L.width, L.height};
}

// Never returns null: on failure the texture stays null, and TextCache counts on being able to
// call Bytes() on the result.
std::shared_ptr<const RenderedText> RenderText(std::string_view text, const TextStyle& st, float scale,
                                               float wrapPx) {
    auto out = std::make_shared<RenderedText>();
    if (text.empty()) return out;
    Layout L;
    if (!BuildLayout(text, st, scale, wrapPx, L) || L.width <= 0 || L.height <= 0) return out;
    out->size = {L.width, L.height};
    out->lineCount = static_cast<int>(L.lines.size());
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(L.width), static_cast<int>(L.height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!block) return out;
    SDL_FillRect(block, nullptr, 0);
    std::string piece;
    const int op = L.outlinePx;
    // Outlines first for the whole block, then the faces, so a neighbour's outline never covers a face.
    for (int pass = op > 0 ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t li = 0; li < L.lines.size(); ++li) {
            const LineSpan& line = L.lines[li];
            float x = op + LineOffset(L, line, st.align);
            float baseline = op + L.lineTop[li] + L.lineAscent[li];
            int i = line.begin;
            while (i < line.end) {
                int r = L.g.run[i];
                const RichRun& run = L.runs[r];
                const RunFont& rf = L.fonts[r];
                if (run.sprite >= 0) {
                    // Sprites are recorded in the face pass only, so each appears once, but x
                    // moves on in both passes to keep outlines and faces aligned.
                    if (pass == 1) {
                        float h = static_cast<float>(rf.font->ascent);
                        out->sprites.push_back({run.sprite,
                                                {x, baseline - h, L.g.adv[i], h},
                                                run.color.value_or(Color::White())});
                    }
                    x += L.g.adv[i];
                    ++i;
                    continue;
                }
                int j = i;
                float w = 0;
                piece.clear();
                // Collects the stretch of one run on this line and draws it in a single call. The
                // position then moves by the summed layout advances, not the drawn width, so later
                // runs start where the layout put them.
                while (j < line.end && L.g.run[j] == r) {
                    utf8::Append(piece, L.g.cps[j]);
                    w += L.g.adv[j];
                    ++j;
                }
                Color c = pass == 0 ? st.outlineColor : run.color.value_or(st.color);
                // Alpha is applied at draw time, so glyphs are rasterised opaque.
                SDL_Color sc{c.r, c.g, c.b, 255};
                const Font* font = pass == 0 ? rf.outline : rf.font;
                // Fetched right before drawing, because the shared font stays set up only until
                // the next Use or Advance.
                if (TTF_Font* ttf = font ? Fonts::Use(font) : nullptr) {
                    if (SDL_Surface* s = TTF_RenderUTF8_Blended(ttf, piece.c_str(), sc)) {
                        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                        int top = static_cast<int>(std::lround(baseline - rf.font->ascent));
                        // SDL_ttf's outlined image is larger by the outline on each side, so it is
                        // moved up and left by that amount to sit centred behind the face.
                        Blit(s, block, static_cast<int>(std::lround(x)) - (pass == 0 ? op : 0),
                             top - (pass == 0 ? op : 0));
                        SDL_FreeSurface(s);
                    }
                }
                x += w;
                i = j;
            }
        }
    }
    auto tex = Texture::FromSurface(block);
    SDL_FreeSurface(block);
    // Text alpha is the label colour's alpha times the group's; keep it in the tint, not the pixels.
    out->texture = tex;
    return out;
}

namespace {

struct CacheEntry {
    std::shared_ptr<const RenderedText> value;
    // Points at this entry's key in CacheState::order. List iterators survive splicing, so it
    // stays valid as the key moves.
    std::list<std::string>::iterator lru;
};

// map and order hold the same keys, and bytes is the sum of Bytes() over the stored values;
// insertion, eviction and clearing must keep all three in step.
struct CacheState {
    std::unordered_map<std::string, CacheEntry> map;
    std::list<std::string> order;  // front = most recent
    std::size_t bytes = 0;
    std::size_t budget = 96u << 20;
    // Only hits and misses are counted here; GetStats fills in the rest.
    TextCache::Stats stats;
    std::string key;  // reused buffer
};

CacheState& Cache() {
    static CacheState c;
    return c;
}

// Overwrites k despite its name. Each field goes in as raw bytes, so a new TextStyle field that
// affects the picture must be added here, or differing styles would share an entry.
void AppendKey(std::string& k, std::string_view text, const TextStyle& s, float scale, float wrap) {
    k.assign(text);
    k.push_back('\x1f');
    auto add = [&](const void* p, std::size_t n) { k.append(static_cast<const char*>(p), n); };
    int face = static_cast<int>(s.face), align = static_cast<int>(s.align);
    // Rounding lets widths such as 200.2 and 200.4 share an entry, and with wrapping off the width
    // does not matter at all.
    float w = s.wrap ? std::round(wrap) : 0;
    add(&face, sizeof face);
    add(&s.fontSize, sizeof s.fontSize);
    add(&s.color, sizeof s.color);
    add(&align, sizeof align);
    k.push_back(s.rich ? 'r' : 'p');
    add(&s.lineSpacing, sizeof s.lineSpacing);
    add(&s.outlineWidth, sizeof s.outlineWidth);
    add(&s.outlineColor, sizeof s.outlineColor);
    const void* sheet = s.sprites.get();
    add(&sheet, sizeof sheet);
    add(&scale, sizeof scale);
    add(&w, sizeof w);
}

// Drops entries from the least recent end until the total fits. A block larger than the whole
// budget therefore goes too, even if just added.
void Evict(CacheState& c) {
    while (c.bytes > c.budget && !c.order.empty()) {
        auto it = c.map.find(c.order.back());
        if (it != c.map.end()) {
            c.bytes -= it->second.value->Bytes();
            c.map.erase(it);
        }
        c.order.pop_back();
    }
}

}  // namespace

std::shared_ptr<const RenderedText> TextCache::Get(std::string_view text, const TextStyle& style, float scale,
                                                   float wrap) {
    auto& c = Cache();
    AppendKey(c.key, text, style, scale, wrap);
    if (auto it = c.map.find(c.key); it != c.map.end()) {
        ++c.stats.hits;
        c.order.splice(c.order.begin(), c.order, it->second.lru);
        return it->second.value;
    }
    ++c.stats.misses;
    // c.key must still hold this key afterwards, so RenderText must not call back into the cache.
    auto value = RenderText(text, style, scale, wrap);
    c.order.push_front(c.key);
    c.map.emplace(c.key, CacheEntry{value, c.order.begin()});
    c.bytes += value->Bytes();
    Evict(c);
    // The local pointer keeps the block alive even if Evict has just dropped it.
    return value;
}

// Blocks that callers still hold stay alive, and the budget is kept.
void TextCache::Clear() {
    auto& c = Cache();
    c.map.clear();
    c.order.clear();
    c.bytes = 0;
    c.stats = {};
}

void TextCache::SetBudgetBytes(std::size_t bytes) {
    Cache().budget = bytes;
    Evict(Cache());
}

TextCache::Stats TextCache::GetStats() {
    auto& c = Cache();
    Stats s = c.stats;
    s.entries = c.map.size();
    s.bytes = c.bytes;
    return s;
}

}  // namespace engine

namespace engine {
namespace {
// The initialiser registers the hook, so no start-up code has to call it; the value itself is not
// used.
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Engine, [] { TextCache::Clear(); });
}  // namespace
}  // namespace engine
