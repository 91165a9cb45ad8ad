/*
 * Wraps text greedily: BreakLines adds up advances until the limit is passed, then cuts at the
 * latest position CanBreakBetween allowed. That test builds on the punctuation and wide-character
 * classes. Text and advances are parallel, indexed by code point, and the spans returned index
 * both. No state outlives a call.
 */
#include "engine/text/line_break.hpp"

#include <algorithm>

namespace engine {

bool IsClosingPunct(char32_t c) {
    switch (c) {
        case U'，':
        case U'。':
        case U'、':
        case U'？':
        case U'！':
        case U'…':
        case U'：':
        case U'；':
        case U'）':
        case U'》':
        case U'」':
        case U'』':
        case U'】':
        case U'〕':
        case U'〉':
        case U'”':
        case U'’':
        case U'·':
        case U'～':
        case U'％':
        case U',':
        case U'.':
        case U'?':
        case U'!':
        case U':':
        case U';':
        case U')':
        case U']':
        case U'}':
        case U'%':
            return true;
        default:
            return false;
    }
}

bool IsOpeningPunct(char32_t c) {
    switch (c) {
        case U'（':
        case U'《':
        case U'「':
        case U'『':
        case U'【':
        case U'〔':
        case U'〈':
        case U'“':
        case U'‘':
        case U'(':
        case U'[':
        case U'{':
            return true;
        default:
            return false;
    }
}

bool IsWideChar(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF) ||
           c == U'…' || c == U'“' || c == U'”' || c == U'‘' || c == U'’' || c == U'·';
}

bool CanBreakBetween(char32_t a, char32_t b) {
    // Punctuation is tested first because marks such as '。' also count as wide and would otherwise
    // permit a break.
    if (IsClosingPunct(b) || IsOpeningPunct(a)) return false;
    // A run of spaces stays whole on the line it follows; the break comes after its last space.
    if (a == U' ' || a == U'\t') return b != U' ' && b != U'\t';
    return IsWideChar(a) || IsWideChar(b);
}

std::vector<LineSpan> BreakLines(std::span<const char32_t> text, std::span<const float> adv, float maxWidth) {
    std::vector<LineSpan> lines;
    const int n = static_cast<int>(text.size());
    auto isSpace = [&](int i) { return text[i] == U' ' || text[i] == U'\t'; };
    auto finish = [&](int begin, int end) {
        int e = end;
        while (e > begin && isSpace(e - 1)) --e;
        float w = 0;
        for (int i = begin; i < e; ++i) w += adv[i];
        lines.push_back({begin, e, w});
    };
    int begin = 0;
    float width = 0;
    int lastBreak = -1;  // break before this index is allowed
    for (int i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (c == U'\n') {
            finish(begin, i);
            begin = i + 1;
            width = 0;
            lastBreak = -1;
            continue;
        }
        if (i > begin && CanBreakBetween(text[i - 1], c)) lastBreak = i;
        width += adv[i];
        // Spaces may hang past the edge; they are trimmed at the end of the line.
        if (maxWidth > 0 && width > maxWidth && !isSpace(i) && i > begin) {
            // With advances of 10 and a limit of 25, the third Chinese character makes 30, so the
            // cut falls before it. A Latin word with no break behind it is split right here.
            int at = lastBreak > begin ? lastBreak : i;
            // Keep a closing mark with the character before it even when no break fits.
            if (at == i && IsClosingPunct(c)) {
                // "ab," in the same limit becomes "a" and "b,": the character before the mark
                // moves down with it.
                at = i - 1 > begin ? i - 1 : i + 1;
                if (at > i) {
                    // The line holds only one character: let the mark hang on it.
                    continue;
                }
            }
            finish(begin, at);
            begin = at;
            while (begin < n && isSpace(begin) && begin <= i) ++begin;
            width = 0;
            // Characters between the cut and i were already passed, so their width and break
            // positions are worked out again for the new line.
            for (int k = begin; k <= i; ++k) width += adv[k];
            lastBreak = -1;
            for (int k = begin + 1; k <= i; ++k)
                if (CanBreakBetween(text[k - 1], text[k])) lastBreak = k;
        }
    }
    // Runs even with nothing left: empty text gives one empty line, and "a\n" gives two.
    finish(begin, n);
    return lines;
}

}  // namespace engine
