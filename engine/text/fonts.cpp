#include "engine/text/fonts.hpp"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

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

// An SDL_ttf font of a file, set up for one size and style at a time.
struct Slot {
    TTF_Font* ttf = nullptr;
    int pixelSize = 0;
    bool bold = false;
    int outline = 0;
    std::uint64_t lastUse = 0;
};

// Fonts of one file. A new size takes over the least recently used font rather than opening
// another: each open font holds a couple of megabytes of parsed tables, and sizes change only
// when new text is rasterised (blocks are cached), so two per file keep most glyph caches warm.
constexpr std::size_t kSlotsPerFile = 2;

struct FileFonts {
    FontFile file;
    std::unique_ptr<MappedFile> mapped;
    std::vector<Slot> slots;
    bool failed = false;
};

struct FontEntry : Font {
    FileFonts* file = nullptr;
    int height = 0;
    mutable std::unordered_map<char32_t, float> advances;
};

struct FontState {
    bool ttfStarted = false;
    std::map<std::pair<std::string, int>, FileFonts> files;
    std::optional<FontFile> overrides[2];
    std::optional<FontFile> located[2];
    // Shared: a missing title face falls back to the body face's entries.
    std::map<std::tuple<int, int, bool, int>, std::shared_ptr<FontEntry>> fonts;
    std::uint64_t uses = 0;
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

TTF_Font* Open(FileFonts& f, int pixelSize) {
    if (!f.mapped) f.mapped = std::make_unique<MappedFile>(f.file.path);
    // Files that cannot be mapped (odd file systems) are opened the ordinary way.
    if (!f.mapped->Ok()) return TTF_OpenFontIndex(f.file.path.c_str(), pixelSize, f.file.index);
    SDL_RWops* rw = f.mapped->Stream();
    return rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, f.file.index) : nullptr;
}

void CloseSlots(FileFonts& f) {
    for (Slot& slot : f.slots) TTF_CloseFont(slot.ttf);
    f.slots.clear();
}

TTF_Font* UseEntry(FontState& s, const FontEntry& e) {
    FileFonts& f = *e.file;
    Slot* pick = nullptr;
    for (Slot& slot : f.slots)
        if (slot.pixelSize == e.pixelSize && slot.bold == e.bold && slot.outline == e.outline) pick = &slot;
    if (!pick && f.slots.size() < kSlotsPerFile) {
        if (TTF_Font* ttf = Open(f, e.pixelSize)) {
            TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
            f.slots.push_back({ttf, e.pixelSize, false, 0, 0});
            pick = &f.slots.back();
        } else if (f.slots.empty()) {
            return nullptr;
        }
    }
    if (!pick)
        pick = &*std::min_element(f.slots.begin(), f.slots.end(),
                                  [](const Slot& a, const Slot& b) { return a.lastUse < b.lastUse; });
    // Each setting recomputes the metrics from all of them, so the font ends up exactly as one
    // freshly opened at this size and style; unchanged settings are left alone (they flush glyphs).
    if (pick->pixelSize != e.pixelSize) TTF_SetFontSize(pick->ttf, e.pixelSize);
    if (pick->bold != e.bold) TTF_SetFontStyle(pick->ttf, e.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    if (pick->outline != e.outline) TTF_SetFontOutline(pick->ttf, e.outline);
    pick->pixelSize = e.pixelSize;
    pick->bold = e.bold;
    pick->outline = e.outline;
    pick->lastUse = ++s.uses;
    return pick->ttf;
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
    s.fonts.clear();
    for (auto& [key, f] : s.files) CloseSlots(f);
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
    std::erase_if(s.fonts, [f](const auto& kv) { return std::get<0>(kv.first) == f; });
    // Files no font refers to any more give back their fonts; their mappings stay for the next use.
    std::set<const FileFonts*> used;
    for (const auto& [key, e] : s.fonts) used.insert(e->file);
    for (auto& [key, file] : s.files)
        if (!used.contains(&file)) {
            CloseSlots(file);
            file.failed = false;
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

const Font* Fonts::Get(FontFace face, int pixelSize, bool bold, int outline) {
    auto& s = State();
    if (!Init()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    outline = std::max(0, outline);
    auto key = std::make_tuple(static_cast<int>(face), pixelSize, bold, outline);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second.get();
    FontFile file = Locate(face);
    std::shared_ptr<FontEntry> entry;
    if (!file.path.empty()) {
        FileFonts& ff = s.files[{file.path, file.index}];
        ff.file = file;
        if (!ff.failed) {
            entry = std::make_shared<FontEntry>();
            entry->face = face;
            entry->pixelSize = pixelSize;
            entry->bold = bold;
            entry->outline = outline;
            entry->file = &ff;
            if (TTF_Font* ttf = UseEntry(s, *entry)) {
                entry->ascent = TTF_FontAscent(ttf);
                entry->lineSkip = TTF_FontLineSkip(ttf);
                entry->height = TTF_FontHeight(ttf);
            } else {
                ff.failed = true;
                entry.reset();
            }
        }
    }
    if (!entry && face == FontFace::Serif) {
        // A missing title face falls back to the body face rather than showing nothing.
        const Font* body = Get(FontFace::Sans, pixelSize, bold, outline);
        if (body) {
            auto bodyKey = std::make_tuple(static_cast<int>(FontFace::Sans), pixelSize, bold, outline);
            s.fonts[key] = s.fonts[bodyKey];
        }
        return body;
    }
    if (!entry) {
        if (!s.warned[static_cast<int>(face)]) {
            Log::ErrorF("无法打开字体: {0} ({1})", file.path, TTF_GetError());
            s.warned[static_cast<int>(face)] = true;
        }
        return nullptr;
    }
    s.fonts[key] = entry;
    return entry.get();
}

TTF_Font* Fonts::Use(const Font* font) {
    if (!font) return nullptr;
    return UseEntry(State(), *static_cast<const FontEntry*>(font));
}

float Fonts::Advance(const Font* font, char32_t cp) {
    if (!font) return 0;
    const auto& e = *static_cast<const FontEntry*>(font);
    if (auto it = e.advances.find(cp); it != e.advances.end()) return it->second;
    TTF_Font* ttf = Use(font);
    int minx, maxx, miny, maxy, adv = 0;
    float a;
    if (ttf && TTF_GlyphMetrics32(ttf, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) == 0)
        a = static_cast<float>(adv);
    else
        a = static_cast<float>(e.height) * 0.5f;
    e.advances.emplace(cp, a);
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
