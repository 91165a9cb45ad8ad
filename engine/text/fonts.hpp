#pragma once
// CJK fonts found through fontconfig, opened with SDL2_ttf at pixel sizes on demand.
// The preference "FontPath" (body) and "TitleFontPath" (titles) override the lookup.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontFace { Sans, Serif };

struct FontFile {
    std::string path;
    int index = 0;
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
    // A font at this pixel size; outline > 0 gives the outline-stroked variant. Null when unavailable.
    static TTF_Font* Get(FontFace face, int pixelSize, bool bold = false, int outline = 0);
    // Horizontal advance of one code point in pixels.
    static float Advance(TTF_Font* font, char32_t cp);
};

}  // namespace engine
