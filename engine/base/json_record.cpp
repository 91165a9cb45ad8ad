/*
 * Parses JSON text only after its size and nesting have passed the caller's limits. ParseBounded
 * checks the byte count, has DepthWithin scan the characters, then runs the parser; a failure at
 * any of these gives a discarded value, which callers must test for. WarnField logs the fields
 * that the header's Read templates decline.
 */
#include "engine/base/json_record.hpp"

#include "engine/base/log.hpp"

namespace engine::json {

bool DepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 1, "[[1]]" fails at the second bracket, while "[1]" passes.
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

Json ParseBounded(std::string_view text, const ReadLimits& limits, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return Json(Json::value_t::discarded);
    };
    if (text.size() > limits.maxBytes)
        return fail("文件过大（" + std::to_string(text.size()) + " 字节，上限 " +
                    std::to_string(limits.maxBytes) + "）");
    // The parser recurses once per level: the depth is checked first, on the flat text.
    if (!DepthWithin(text, limits.maxDepth))
        return fail("嵌套过深（上限 " + std::to_string(limits.maxDepth) + " 层）");
    // The false turns off exceptions, so bad syntax yields a discarded value.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("invalid JSON");
    return j;
}

void WarnField(std::string_view field, std::string_view why) {
    Log::WarningF("[读取] 字段 {0} {1}", field.empty() ? std::string_view("（根）") : field, why);
}

}  // namespace engine::json
