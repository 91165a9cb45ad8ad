/*
 * Reads and writes side files whole, addressed by bare name. The text and number forms, like the
 * record forms built on them, go through ReadFile and WriteFile, which log failures themselves, so
 * a failed write is not reported to the caller.
 */
#include "core/model/local_storage.hpp"

#include <charconv>
#include <cmath>

#include "core/model/utility_text.hpp"
#include "engine/base/files.hpp"

std::filesystem::path LocalStorage::GetPath(std::string_view fileName) {
    return engine::files::InData(fileName);
}

std::optional<std::string> LocalStorage::ReadFile(std::string_view fileName) {
    auto path = GetPath(fileName);
    if (!engine::files::Exists(path)) return std::nullopt;
    std::string error;
    // The byte limit comes from the same SideStore limits that Load hands to the parser.
    auto text = engine::files::ReadText(path, &error, FileLimits::SideStore.maxBytes);
    // A side file that cannot be read stays where it is; the caller sees it as damaged.
    if (!text) engine::Log::ErrorF("[本地存储] {0} 读取失败: {1}", std::string(fileName), error);
    return text;
}

void LocalStorage::WriteFile(std::string_view fileName, std::string_view text) {
    std::string error;
    if (!engine::files::WriteText(GetPath(fileName), text, &error))
        engine::Log::ErrorF("[本地存储] {0} 写入失败: {1}", std::string(fileName), error);
}

void LocalStorage::SaveString(std::string_view content, std::string_view fileName) {
    if (content.empty()) return;
    WriteFile(fileName, content);
}

std::string LocalStorage::LoadString(std::string_view fileName) { return ReadFile(fileName).value_or(""); }

void LocalStorage::Delete(std::string_view fileName) {
    auto path = GetPath(fileName);
    if (engine::files::Exists(path)) engine::files::Delete(path);
}

void LocalStorage::SaveInt(float value, std::string_view fileName) {
    // Infinity or NaN would be written as a word instead of digits, so it is stored as 0.
    if (!std::isfinite(value)) value = 0;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), value);
    // to_chars adds no terminating zero, so the text's length comes from the end pointer it
    // returns.
    WriteFile(fileName, std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

int LocalStorage::LoadInt(std::string_view fileName, int defaultValue) {
    auto text = ReadFile(fileName);
    if (!text) return defaultValue;
    int v = 0;
    return TextUtil::TryParseInt(*text, v) ? v : defaultValue;
}
