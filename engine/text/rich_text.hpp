#pragma once
// Inline markup for labels: <color=#RRGGBB>…</color>, <size=80%> or <size=40>…</size>,
// <b>…</b>, <sprite=N> and <sprite index=N>. Unknown or malformed tags stay as plain text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/types.hpp"

namespace engine {

struct RichRun {
    std::string text;            // empty for a sprite
    std::optional<Color> color;  // none: the label's colour
    float sizeScale = 1.0f;      // relative to the label's font size
    std::optional<float> size;   // absolute size, overrides sizeScale
    bool bold = false;
    int sprite = -1;  // index into the label's sprite sheet, or -1
    friend bool operator==(const RichRun&, const RichRun&) = default;
};

// Adjacent runs of equal style are merged. With rich off the whole text is one run.
std::vector<RichRun> ParseRichText(std::string_view text, bool rich = true);
// The text with all recognised tags removed (sprites removed too).
std::string StripRichText(std::string_view text);

}  // namespace engine
