#pragma once
// Minimal UTF-8 decoding and encoding for text layout.
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

// Decodes one code point at s[i] and advances i; malformed bytes decode as U+FFFD.
char32_t Next(std::string_view s, std::size_t& i);
std::u32string Decode(std::string_view s);
void Append(std::string& out, char32_t cp);
std::string Encode(std::u32string_view s);
// Number of code points.
std::size_t Length(std::string_view s);
// Removes the last code point (for backspace).
void PopBack(std::string& s);

}  // namespace engine::utf8
