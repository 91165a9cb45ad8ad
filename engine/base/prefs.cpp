/*
 * Serves preferences from one JSON object held in memory, filled from disk at the first access
 * after start, Reload or a reset. Getters look a key up and fall back to the caller's default,
 * while setters and deletions change the object and then write the whole file at once. The public
 * functions take the store's mutex; the helpers Values and Write take no lock, so they must be
 * called with it held.
 */
#include "engine/base/prefs.hpp"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/base/files.hpp"
#include "engine/base/json_record.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

namespace engine::prefs {
namespace {

constexpr std::string_view kFile = "prefs.json";
// A few keys of short values; more is a damaged file.
constexpr json::ReadLimits kLimits{1u << 20, 32};

struct Store {
    std::recursive_mutex mutex;
    bool loaded = false;
    Json values = Json::object();
};

Store& S() {
    static Store s;
    return s;
}

// Returns the live object, so callers can edit it through the reference and then call Write.
Json& Values() {
    auto& s = S();
    if (!s.loaded) {
        // Set before reading, so a bad file is tried and warned about once, not at each access.
        s.loaded = true;
        s.values = Json::object();
        std::string error;
        if (auto text = files::ReadText(files::InData(kFile), &error, kLimits.maxBytes)) {
            Json j = json::ParseBounded(*text, kLimits, &error);
            if (j.is_object())
                s.values = std::move(j);
            else
                Log::Warning("偏好设置文件无法解析，使用默认值: " + (j.is_discarded() ? error : "不是对象"));
        } else if (std::error_code ec; std::filesystem::exists(files::InData(kFile), ec)) {
            // Reached only when the file exists but could not be read; a missing file, as on a
            // first run, gives defaults silently.
            Log::Warning("偏好设置文件无法读取，使用默认值: " + error);
        }
    }
    return s.values;
}

// Goes through Values, so a Save straight after Reload loads the file before writing it back.
void Write() {
    std::string error;
    if (!files::WriteText(files::InData(kFile), Values().dump(2), &error))
        Log::Error("偏好设置保存失败: " + error);
}

}  // namespace

int GetInt(std::string_view key, int fallback) {
    std::lock_guard lock(S().mutex);
    auto& v = Values();
    auto it = v.find(std::string(key));
    if (it == v.end()) return fallback;
    int value = fallback;
    // A stored 2.5 or a string is no integer, so the caller gets the fallback and a warning names
    // the key.
    if (!json::IntegerValue(*it, value)) {
        json::WarnField(key, "不是范围内的整数，使用默认值");
        return fallback;
    }
    return value;
}

float GetFloat(std::string_view key, float fallback) {
    std::lock_guard lock(S().mutex);
    auto& v = Values();
    auto it = v.find(std::string(key));
    if (it == v.end()) return fallback;
    float value = fallback;
    json::Read(*it, value, key);
    return value;
}

std::string GetString(std::string_view key, std::string_view fallback) {
    std::lock_guard lock(S().mutex);
    auto& v = Values();
    auto it = v.find(std::string(key));
    // A value of another type counts as absent here; ValueText is the one that turns numbers into
    // text.
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

std::optional<std::string> ValueText(std::string_view key) {
    std::lock_guard lock(S().mutex);
    auto& v = Values();
    auto it = v.find(std::string(key));
    if (it == v.end()) return std::nullopt;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void SetInt(std::string_view key, int value) {
    std::lock_guard lock(S().mutex);
    Values()[std::string(key)] = value;
    Write();
}

void SetFloat(std::string_view key, float value) {
    std::lock_guard lock(S().mutex);
    Values()[std::string(key)] = json::FloatValue(value);
    Write();
}

void SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(S().mutex);
    Values()[std::string(key)] = std::string(value);
    Write();
}

bool HasKey(std::string_view key) {
    std::lock_guard lock(S().mutex);
    return Values().contains(std::string(key));
}

void DeleteKey(std::string_view key) {
    std::lock_guard lock(S().mutex);
    Values().erase(std::string(key));
    Write();
}

void DeleteAll() {
    std::lock_guard lock(S().mutex);
    Values() = Json::object();
    Write();
}

void Save() {
    std::lock_guard lock(S().mutex);
    Write();
}

void Reload() {
    std::lock_guard lock(S().mutex);
    // The old values stay in memory, but Values replaces them before anyone can see them.
    S().loaded = false;
}

namespace {
// Forgets the values read, unsaved ones too: the next read takes the file of the data folder then.
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Engine, [] {
    auto& s = S();
    std::lock_guard guard(s.mutex);
    s.loaded = false;
    s.values = Json::object();
});
}  // namespace

}  // namespace engine::prefs
