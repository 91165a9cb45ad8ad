#include "core/model/platform_utils.hpp"

#include <atomic>

#include "core/model/file_limits.hpp"
#include "engine/base/files.hpp"
#include "engine/base/json_record.hpp"

namespace {
std::atomic<bool> androidTapTap{true};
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
}
