/*
 * Turns marked-up text into runs of a single style. ParseRichText finds bracketed pieces and
 * ParseTag judges them; a piece then changes the current style, adds a sprite run, or is emitted
 * as literal text. A style change affects only what is emitted after it, and stacks local to the
 * call let closing tags restore the earlier style. StripRichText uses the same parser, so both
 * agree on what a tag is.
 */
#include "engine/text/rich_text.hpp"

#include <charconv>
#include <unordered_map>

namespace engine {

namespace {

struct Style {
    std::optional<Color> color;
    float sizeScale = 1;
    std::optional<float> size;
    bool bold = false;
};

// Strips spaces and quotes in any mix, and the quotes need not pair up, so "red" in double quotes
// and a lone 'red both give red.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
    return s;
}

std::optional<float> ParseNumber(std::string_view s) {
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must use up the whole text: "40" passes, while "40abc" and empty text fail.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<Color> NamedColor(std::string_view s) {
    static const std::unordered_map<std::string_view, Color> names = {
        {"red", {255, 0, 0}},       {"green", {0, 255, 0}},     {"blue", {0, 0, 255}},
        {"white", {255, 255, 255}}, {"black", {0, 0, 0}},       {"yellow", {255, 255, 0}},
        {"orange", {255, 128, 0}},  {"purple", {160, 32, 240}}, {"grey", {128, 128, 128}},
        {"gray", {128, 128, 128}},
    };
    if (auto it = names.find(s); it != names.end()) return it->second;
    return std::nullopt;
}

// One tag's meaning; nothing when it is not a tag we know.
struct Tag {
    enum Kind { Color, EndColor, Size, EndSize, Bold, EndBold, Sprite } kind;
    engine::Color color;
    // Factor from a percentage; stays 1 when an absolute size is set.
    float scale = 1;
    std::optional<float> size;
    int sprite = -1;
};

// Takes the text between the brackets, without them. Returning nothing makes the caller keep the
// whole piece as text, so bad values are refused rather than replaced by defaults.
std::optional<Tag> ParseTag(std::string_view body) {
    // "a < b" is text, not a tag: a tag name follows the bracket directly.
    if (body.empty() || body.front() == ' ' || body.back() == ' ') return std::nullopt;
    // The '=' must follow the key directly, so "color =red" does not match.
    auto value = [&](std::string_view key) -> std::optional<std::string_view> {
        if (body.size() > key.size() && body.substr(0, key.size()) == key && body[key.size()] == '=')
            return Trim(body.substr(key.size() + 1));
        return std::nullopt;
    };
    if (body == "/color") return Tag{Tag::EndColor, {}};
    if (body == "/size") return Tag{Tag::EndSize, {}};
    if (body == "b") return Tag{Tag::Bold, {}};
    if (body == "/b") return Tag{Tag::EndBold, {}};
    if (auto v = value("color")) {
        auto c = (!v->empty() && v->front() == '#') ? engine::Color::Parse(*v) : NamedColor(*v);
        if (!c) return std::nullopt;
        return Tag{Tag::Color, *c};
    }
    if (auto v = value("size")) {
        Tag t{Tag::Size, {}};
        if (!v->empty() && v->back() == '%') {
            auto n = ParseNumber(v->substr(0, v->size() - 1));
            if (!n || *n < 0) return std::nullopt;
            t.scale = *n / 100.0f;
        } else {
            std::string_view num = *v;
            // The length check leaves a bare "px" alone, and ParseNumber then refuses it.
            if (num.size() > 2 && num.substr(num.size() - 2) == "px") num.remove_suffix(2);
            auto n = ParseNumber(num);
            if (!n || *n < 0) return std::nullopt;
            t.size = *n;
        }
        return t;
    }
    std::optional<std::string_view> sprite = value("sprite");
    if (!sprite && body.substr(0, 7) == "sprite ") {
        std::string_view rest = Trim(body.substr(7));
        // Trimmed twice because the first pass removes only the outer closing quote of index="3";
        // the opening one goes here.
        if (rest.substr(0, 6) == "index=") sprite = Trim(rest.substr(6));
    }
    if (sprite) {
        auto n = ParseNumber(*sprite);
        // Only whole numbers pass: 2.5 is refused because it differs from 2.
        if (!n || *n < 0 || *n != static_cast<float>(static_cast<int>(*n))) return std::nullopt;
        Tag t{Tag::Sprite, {}};
        t.sprite = static_cast<int>(*n);
        return t;
    }
    return std::nullopt;
}

}  // namespace

std::vector<RichRun> ParseRichText(std::string_view text, bool rich) {
    std::vector<RichRun> runs;
    if (!rich) {
        if (!text.empty()) runs.push_back({std::string(text)});
        return runs;
    }
    // Closing tags pop only the matching kind, so a stray </size> cannot undo a colour.
    std::vector<std::optional<Color>> colors;
    // Scale and absolute size are saved together because one size tag can change both.
    std::vector<std::pair<float, std::optional<float>>> sizes;
    int boldDepth = 0;
    Style cur;
    // Extends the last run when the style is unchanged, so a literal '<' emitted alone rejoins the
    // text around it. Sprite runs are never extended.
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (!runs.empty() && runs.back().sprite < 0 && runs.back().color == cur.color &&
            runs.back().sizeScale == cur.sizeScale && runs.back().size == cur.size &&
            runs.back().bold == cur.bold) {
            runs.back().text.append(piece);
            return;
        }
        runs.push_back({std::string(piece), cur.color, cur.sizeScale, cur.size, cur.bold, -1});
    };
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            emit(text.substr(i));
            break;
        }
        emit(text.substr(i, lt - i));
        std::size_t gt = text.find('>', lt + 1);
        std::size_t nextLt = text.find('<', lt + 1);
        // With no '>' left, or another '<' before it, only this bracket is text. Scanning resumes
        // right after it, so in "a < <b>x" the bold tag is still found.
        if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
            emit(text.substr(lt, 1));
            i = lt + 1;
            continue;
        }
        auto tag = ParseTag(text.substr(lt + 1, gt - lt - 1));
        if (!tag) {
            emit(text.substr(lt, gt - lt + 1));
            i = gt + 1;
            continue;
        }
        switch (tag->kind) {
            case Tag::Color:
                colors.push_back(cur.color);
                cur.color = tag->color;
                break;
            case Tag::EndColor:
                if (!colors.empty()) {
                    cur.color = colors.back();
                    colors.pop_back();
                }
                break;
            case Tag::Size:
                sizes.emplace_back(cur.sizeScale, cur.size);
                if (tag->size) {
                    cur.size = tag->size;
                    cur.sizeScale = 1;
                } else {
                    // Percentages compound: 50% inside 80% gives 0.4. Under an absolute size of
                    // 40, 50% gives 20 instead, and the scale returns to 1 so the factor is not
                    // applied twice.
                    cur.sizeScale *= tag->scale;
                    if (cur.size) cur.size = *cur.size * tag->scale, cur.sizeScale = 1;
                }
                break;
            case Tag::EndSize:
                if (!sizes.empty()) {
                    std::tie(cur.sizeScale, cur.size) = sizes.back();
                    sizes.pop_back();
                }
                break;
            case Tag::Bold:
                ++boldDepth;
                cur.bold = true;
                break;
            case Tag::EndBold:
                // Nested bold lasts until the outermost tag closes. Stopping at zero keeps a stray
                // </b> from making a later nested pair end too early.
                boldDepth = std::max(0, boldDepth - 1);
                cur.bold = boldDepth > 0;
                break;
            case Tag::Sprite:
                // The sprite run carries the current style: its colour becomes the tint and its
                // size sets the height.
                runs.push_back({{}, cur.color, cur.sizeScale, cur.size, cur.bold, tag->sprite});
                break;
        }
        i = gt + 1;
    }
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const auto& r : ParseRichText(text, true)) out += r.text;
    return out;
}

}  // namespace engine
