#pragma once
// Greedy line breaking for mixed Chinese and Latin text.
// Chinese breaks between any two characters, except before closing punctuation and after
// opening punctuation; Latin words break at spaces and are split only when longer than a line.
#include <span>
#include <vector>

namespace engine {

struct LineSpan {
    int begin = 0;  // first code point of the line
    int end = 0;    // one past the last code point shown (trailing spaces and the newline excluded)
    float width = 0;
};

bool IsClosingPunct(char32_t c);
bool IsOpeningPunct(char32_t c);
bool IsWideChar(char32_t c);
// May a line end between a and b?
bool CanBreakBetween(char32_t a, char32_t b);

// advances[i] is the width of text[i]. maxWidth <= 0 means no wrapping ('\n' still breaks).
std::vector<LineSpan> BreakLines(std::span<const char32_t> text, std::span<const float> advances,
                                 float maxWidth);

}  // namespace engine
