#include "engine/text/fonts.hpp"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/base/log.hpp"
#include "engine/base/prefs.hpp"

namespace engine {

namespace {

struct FontState {
    bool ttfStarted = false;
    std::optional<FontFile> overrides[2];
    std::optional<FontFile> located[2];
    std::map<std::tuple<int, int, bool, int>, TTF_Font*> fonts;
    std::unordered_map<TTF_Font*, std::unordered_map<char32_t, float>> advances;
    bool warned[2] = {false, false};
};

FontState& State() {
    static FontState s;
    return s;
}

std::optional<FontFile> FindWithFontconfig(const char* family, const char* style) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pat, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::optional<FontFile> out;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            out = FontFile{reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}

}  // namespace

bool Fonts::Init() {
    auto& s = State();
    if (s.ttfStarted) return true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::ErrorF("字体系统启动失败: {0}", TTF_GetError());
        return false;
    }
    s.ttfStarted = true;
    return true;
}

void Fonts::Shutdown() {
    auto& s = State();
    std::set<TTF_Font*> unique;
    for (auto& [k, f] : s.fonts) unique.insert(f);
    for (TTF_Font* f : unique) TTF_CloseFont(f);
    s.fonts.clear();
    s.advances.clear();
    s.located[0].reset();
    s.located[1].reset();
    if (s.ttfStarted) TTF_Quit();
    s.ttfStarted = false;
}

void Fonts::SetOverride(FontFace face, const std::string& path, int index) {
    auto& s = State();
    int f = static_cast<int>(face);
    if (path.empty())
        s.overrides[f].reset();
    else
        s.overrides[f] = FontFile{path, index};
    s.located[f].reset();
    // Fonts opened from the old file must not be reused.
    std::set<TTF_Font*> stale;
    for (auto& [k, font] : s.fonts)
        if (std::get<0>(k) == f) stale.insert(font);
    for (auto it = s.fonts.begin(); it != s.fonts.end();)
        it = stale.count(it->second) ? s.fonts.erase(it) : std::next(it);
    for (TTF_Font* font : stale) {
        s.advances.erase(font);
        TTF_CloseFont(font);
    }
}

FontFile Fonts::Locate(FontFace face) {
    auto& s = State();
    int f = static_cast<int>(face);
    if (s.overrides[f]) return *s.overrides[f];
    if (s.located[f]) return *s.located[f];
    std::string pref = prefs::GetString(face == FontFace::Serif ? "TitleFontPath" : "FontPath");
    if (!pref.empty()) {
        s.located[f] = FontFile{pref, 0};
        return *s.located[f];
    }
    auto found = face == FontFace::Serif ? FindWithFontconfig("Noto Serif CJK SC", "Bold")
                                         : FindWithFontconfig("Noto Sans CJK SC", "Regular");
    s.located[f] = found.value_or(FontFile{});
    return *s.located[f];
}

TTF_Font* Fonts::Get(FontFace face, int pixelSize, bool bold, int outline) {
    auto& s = State();
    if (!Init()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_tuple(static_cast<int>(face), pixelSize, bold, outline);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    FontFile file = Locate(face);
    TTF_Font* font =
        file.path.empty() ? nullptr : TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!font && face == FontFace::Serif) {
        // A missing title face falls back to the body face rather than showing nothing.
        font = Get(FontFace::Sans, pixelSize, bold, outline);
        if (font) s.fonts[key] = font;
        return font;
    }
    if (!font) {
        if (!s.warned[static_cast<int>(face)]) {
            Log::ErrorF("无法打开字体: {0} ({1})", file.path, TTF_GetError());
            s.warned[static_cast<int>(face)] = true;
        }
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    s.fonts[key] = font;
    return font;
}

float Fonts::Advance(TTF_Font* font, char32_t cp) {
    auto& cache = State().advances[font];
    if (auto it = cache.find(cp); it != cache.end()) return it->second;
    int minx, maxx, miny, maxy, adv = 0;
    float a;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) == 0)
        a = static_cast<float>(adv);
    else
        a = TTF_FontHeight(font) * 0.5f;
    cache.emplace(cp, a);
    return a;
}

}  // namespace engine
