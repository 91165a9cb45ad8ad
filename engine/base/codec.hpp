#pragma once
// Byte codecs: GZip (zlib), Base64 and SHA-1 (OpenSSL libcrypto).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::codec {

using Bytes = std::vector<std::uint8_t>;

// GZip stream (header, deflate, CRC trailer) of the bytes; level 0..9, -1 = zlib's default.
Bytes GzipCompress(std::string_view data, int level = -1);
// The bytes back; nothing for data that is not a complete GZip stream, or whose content would
// grow past maxOutput bytes (a small stream can inflate to gigabytes).
std::optional<std::string> GzipDecompress(const Bytes& data);
std::optional<std::string> GzipDecompress(std::string_view data, std::size_t maxOutput = SIZE_MAX);

std::string Base64Encode(std::string_view data);
std::string Base64Encode(const Bytes& data);
// Nothing for text that is not Base64 (whitespace is ignored).
std::optional<Bytes> Base64Decode(std::string_view text);

// 20-byte digest, and its lower-case hexadecimal text.
Bytes Sha1(std::string_view data);
std::string Sha1Hex(std::string_view data);

}  // namespace engine::codec
