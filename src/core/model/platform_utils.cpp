/*
 * Keeps the platform switch and the store credentials as process-wide state behind static methods.
 * The switch is an atomic and needs no lock, while the two strings share one mutex and are handed
 * out as copies made under it. A settings load goes from file text to bounded JSON and then
 * updates each value on its own.
 */
#include "core/model/platform_utils.hpp"

#include <atomic>
#include <mutex>

#include "core/model/file_limits.hpp"
#include "engine/base/codec.hpp"
#include "engine/base/files.hpp"
#include "engine/base/json_record.hpp"

namespace {
std::atomic<bool> androidTapTap{true};
std::mutex settingsMutex;
std::string clientId, clientToken;
}  // namespace

std::string PlatformUtils::ClientId() {
    std::lock_guard lock(settingsMutex);
    return clientId;
}

std::string PlatformUtils::ClientToken() {
    std::lock_guard lock(settingsMutex);
    return clientToken;
}

bool PlatformUtils::IsAndroidTapTap() { return androidTapTap.load(); }
void PlatformUtils::SetAndroidTapTap(bool value) { androidTapTap.store(value); }

void PlatformUtils::LoadFromSettings(const std::filesystem::path& platformJson) {
    auto text = engine::files::ReadText(platformJson, nullptr, FileLimits::Settings.maxBytes);
    if (!text) return;
    auto json = engine::json::ParseBounded(*text, FileLimits::Settings);
    if (!json.is_object()) return;
    if (auto it = json.find("androidTapTap"); it != json.end() && it->is_boolean())
        SetAndroidTapTap(it->get<bool>());
    // Taken only after the file is read and parsed, so callers asking for the credentials do not
    // wait on the disk.
    std::lock_guard lock(settingsMutex);
    if (auto it = json.find("taptapClientId"); it != json.end() && it->is_string())
        clientId = it->get<std::string>();
    if (auto it = json.find("taptapClientToken"); it != json.end() && it->is_string()) {
        auto decoded = engine::codec::Base64Decode(it->get<std::string>());
        // Text that does not decode clears the token instead of keeping the earlier one.
        clientToken = decoded ? std::string(decoded->begin(), decoded->end()) : std::string();
    }
}
