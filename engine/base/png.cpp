/*
 * Reads and writes PNG images through libpng's simplified API, with four bytes per pixel in
 * memory. Read and Decode differ only in where the header comes from and in the size limit; both
 * hand the opened image to FinishRead, which checks its sides, allocates and decodes. The output
 * image is assigned only after decoding succeeds, so a failed read leaves the caller's image as it
 * was. Write goes straight from the caller's pixels to a file.
 */
#include "engine/base/png.hpp"

#include <png.h>

#include <cstring>

namespace engine::png {

namespace {

// The read after begin: RGBA pixels of a sensible size.
bool FinishRead(png_image& image, Image& out, int maxSide, std::string* error) {
    // Must be set before PNG_IMAGE_SIZE, which depends on it; libpng converts other colour types
    // to it.
    image.format = PNG_FORMAT_RGBA;
    // Refuse absurd sizes before allocating for them.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        // A successful begin holds libpng resources, and giving up before finish_read means
        // releasing them here.
        png_image_free(&image);
        if (error) *error = "PNG size out of range";
        return false;
    }
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows: a 2 by 3 image fills 2 * 3 * 4 = 24 bytes.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace

bool Read(const std::filesystem::path& path, Image& out, std::string* error) {
    png_image image;
    // libpng needs the structure zeroed and its version set before the begin call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) {
        if (error) *error = image.message;
        return false;
    }
    // At 16384 a side, the largest accepted image takes 1 GiB of pixels.
    return FinishRead(image, out, 16384, error);
}

bool Decode(const void* data, std::size_t size, Image& out, int maxSide, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!data || size == 0 || !png_image_begin_read_from_memory(&image, data, size)) {
        // With size 0 libpng is not called and has no message to offer.
        if (error) *error = size == 0 ? "empty" : image.message;
        return false;
    }
    return FinishRead(image, out, maxSide, error);
}

bool Write(const std::filesystem::path& path, int width, int height, const void* pixels, int stride,
           bool bgra, std::string* error) {
    if (width <= 0 || height <= 0 || !pixels) {
        if (error) *error = "empty image";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = bgra ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
    // The stride counts from one row to the next, in bytes for these 8-bit formats; 0 means packed
    // rows.
    if (!png_image_write_to_file(&image, path.string().c_str(), 0, pixels, stride, nullptr)) {
        if (error) *error = image.message;
        return false;
    }
    return true;
}

}  // namespace engine::png
