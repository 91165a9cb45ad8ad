#pragma once
// PNG files through libpng's simplified API: screenshots, generated art and reference images.
// The game only ever reads and writes 8-bit RGBA, so that is all this offers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::png {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

// False (with the reason in error) when the file cannot be read as a PNG.
bool Read(const std::filesystem::path& path, Image& out, std::string* error = nullptr);
// The same from bytes in memory (outside input: sides over maxSide are refused).
bool Decode(const void* data, std::size_t size, Image& out, int maxSide, std::string* error = nullptr);
// pixels: `height` rows of `stride` bytes, RGBA (bgra = false) or SDL's ARGB8888 on little
// endian, i.e. B, G, R, A in memory (bgra = true).
bool Write(const std::filesystem::path& path, int width, int height, const void* pixels, int stride,
           bool bgra, std::string* error = nullptr);

}  // namespace engine::png
