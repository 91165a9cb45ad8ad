#include "engine/text/fonts.hpp"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/base/log.hpp"
#include "engine/base/prefs.hpp"
#include "engine/base/reset.hpp"

namespace engine {

namespace {

// A font file mapped once and shared by every size and style opened from it: the CJK faces are
// large, and opening the file again for each size read it whole each time.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = p;
                size_ = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(data_, size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool Ok() const { return data_ != nullptr; }
    // A stream over the mapping for SDL_ttf; the mapping outlives every font opened from it.
    SDL_RWops* Stream() const { return SDL_RWFromConstMem(data_, static_cast<int>(size_)); }

  private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

struct FontState {
    bool ttfStarted = false;
    std::map<std::string, std::unique_ptr<MappedFile>> files;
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

TTF_Font* OpenShared(FontState& s, const FontFile& file, int pixelSize) {
    auto& mapped = s.files[file.path];
    if (!mapped) mapped = std::make_unique<MappedFile>(file.path);
    // Files that cannot be mapped (odd file systems) are opened the ordinary way.
    if (!mapped->Ok()) return TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    SDL_RWops* rw = mapped->Stream();
    return rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, file.index) : nullptr;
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
    s.files.clear();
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
    TTF_Font* font = file.path.empty() ? nullptr : OpenShared(s, file, pixelSize);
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

namespace engine {
namespace {
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Engine, [] {
    // A chosen font (a setting or an override) goes; opened files stay mapped for the next use.
    Fonts::SetOverride(FontFace::Sans, "");
    Fonts::SetOverride(FontFace::Serif, "");
});
}  // namespace
}  // namespace engine
