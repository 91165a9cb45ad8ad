/*
 * Converts byte buffers to and from gzip and Base64 and computes SHA-1 digests, using zlib and
 * OpenSSL. Each call stands alone and works on a whole buffer in memory, with no state kept
 * between calls. The decoders report bad input as nullopt, while the compressor, encoders and
 * hashes return an empty result on failure. The Bytes overloads only view their data as characters
 * and forward to the string_view versions.
 */
#include "engine/base/codec.hpp"

#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>

namespace engine::codec {

namespace {
constexpr int kGzipWindowBits = 15 + 16;  // deflate window with a GZip wrapper
}

Bytes GzipCompress(std::string_view data, int level) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Sized for the worst case, because deflate is called once with Z_FINISH and has no loop to
    // supply more room. Anything but Z_STREAM_END from that call therefore counts as failure.
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return {};
    return out;
}

// Inflates in 16 KiB chunks. Output of exactly maxOutput bytes is accepted; one byte more rejects
// the whole result rather than truncating it. The check follows the append, so memory use can pass
// the limit by up to one chunk.
std::optional<std::string> GzipDecompress(std::string_view data, std::size_t maxOutput) {
    if (data.empty()) return std::nullopt;
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof(buf);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(buf, sizeof(buf) - zs.avail_out);
        if (out.size() > maxOutput) {
            rc = Z_MEM_ERROR;
            break;
        }
        // A full buffer may mean zlib still holds pending output, so only spare room with no input
        // left proves truncation.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::string> GzipDecompress(const Bytes& data) {
    return GzipDecompress(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::string Base64Encode(std::string_view data) {
    if (data.empty()) return {};
    // Four characters per started group of three bytes, plus the NUL that OpenSSL writes: 4 bytes
    // give 8 + 1. The resize below drops the NUL.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::string Base64Encode(const Bytes& data) {
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '/' || c == '=';
        if (!ok) return std::nullopt;
        clean.push_back(c);
    }
    if (clean.empty()) return Bytes{};
    if (clean.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
    // With "A=B=", pad is 1 but the first '=' is at 1, before 3, so it is rejected.
    if (clean.find('=') < clean.size() - pad) return std::nullopt;  // padding only at the end
    Bytes out(clean.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                            static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    // OpenSSL counts padding as zero bytes: "TQ==" decodes to 3, less 2 pads, leaving 1.
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

Bytes Sha1(std::string_view data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_sha1(), nullptr) != 1) return {};
    out.resize(len);
    return out;
}

// Gives 40 lowercase digits, high nibble first, or an empty string if hashing fails.
std::string Sha1Hex(std::string_view data) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : Sha1(data)) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

}  // namespace engine::codec
