// The codecs on any bytes: what decodes re-encodes to something that decodes the same.
#include "engine/base/codec.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::Text(data, size);
    using namespace engine::codec;
    // Input that does not decode is skipped. The comparison is between decoded bytes, so the
    // recompressed stream may differ from the input.
    if (auto plain = GzipDecompress(bytes)) {
        auto again = GzipDecompress(GzipCompress(*plain));
        fuzz::Require(again && *again == *plain, "gzip round trip");
    }
    // The input length picks the second argument, 0 to 9: an input of 23 bytes passes 3. Every
    // input takes this path, valid gzip or not.
    auto packed = GzipCompress(bytes, size % 10);
    auto unpacked = GzipDecompress(packed);
    fuzz::Require(unpacked && *unpacked == bytes, "gzip keeps the bytes");
    if (auto decoded = Base64Decode(bytes)) {
        auto again = Base64Decode(Base64Encode(*decoded));
        fuzz::Require(again && *again == *decoded, "base64 round trip");
    }
    auto back = Base64Decode(Base64Encode(bytes));
    fuzz::Require(back && std::string(back->begin(), back->end()) == bytes, "base64 keeps the bytes");
    fuzz::Require(Sha1Hex(bytes).size() == 40, "sha1 digest length");
    return 0;
}
