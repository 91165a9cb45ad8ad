#pragma once
// CJK fonts found through fontconfig, drawn with SDL2_ttf at pixel sizes on demand.
// The preference "FontPath" (body) and "TitleFontPath" (titles) override the lookup.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontFace { Sans, Serif };

struct FontFile {
    std::string path;
    int index = 0;
};

// One face at one pixel size and style, with the metrics layout needs. Every size and style
// of a file shares a couple of SDL_ttf fonts (each holds megabytes of parsed CJK tables);
// Fonts::Use sets one of them up for this size when glyphs are to be drawn.
struct Font {
    FontFace face = FontFace::Sans;
    int pixelSize = 0;
    bool bold = false;
    int outline = 0;
    int ascent = 0;
    int lineSkip = 0;
};

class Fonts {
  public:
    // Starts SDL2_ttf if needed; false when it cannot.
    static bool Init();
    static void Shutdown();
    // Where the face comes from: the override, else fontconfig, else empty.
    static FontFile Locate(FontFace face);
    // An override set in code wins over the preference (tests, tools).
    static void SetOverride(FontFace face, const std::string& path, int index = 0);
    // A font at this pixel size; outline > 0 gives the outline-stroked variant. Null when
    // unavailable. It stays valid until its face's file changes (SetOverride) or Shutdown.
    static const Font* Get(FontFace face, int pixelSize, bool bold = false, int outline = 0);
    // The SDL_ttf font set up for this size and style, for drawing glyphs. Valid until the next
    // Use or Advance; null when the file cannot be opened.
    static TTF_Font* Use(const Font* font);
    // Horizontal advance of one code point in pixels.
    static float Advance(const Font* font, char32_t cp);
};

}  // namespace engine
