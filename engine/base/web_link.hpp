#pragma once
// Links handed to the system's URL opener: only web pages.
#include <string_view>

namespace engine {

// "https://host..." or "http://host..." (scheme in any case) with a host and no blank or control
// character anywhere.
inline bool IsWebLink(std::string_view url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    std::size_t rest = startsWithNoCase("https://") ? 8 : startsWithNoCase("http://") ? 7 : 0;
    if (rest == 0 || rest >= url.size() || url[rest] == '/') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace engine
