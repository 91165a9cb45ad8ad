/*
 * Reads the advert identifiers from a size-limited JSON file into one shared record, which a game
 * reset returns to empty strings.
 */
#include "online/model/ad_settings.hpp"

#include "core/model/file_limits.hpp"
#include "engine/base/files.hpp"
#include "engine/base/json_record.hpp"
#include "engine/base/reset.hpp"

void AdSettings::LoadFromFile(const std::filesystem::path& platformJson) {
    auto text = engine::files::ReadText(platformJson, nullptr, FileLimits::Settings.maxBytes);
    if (!text) return;
    auto json = engine::json::ParseBounded(*text, FileLimits::Settings);
    if (!json.is_object()) return;
    auto read = [&](const char* key, std::string& into) {
        // Each key is handled alone, so one missing value does not stop the others from loading.
        if (auto it = json.find(key); it != json.end() && it->is_string()) into = it->get<std::string>();
    };
    read("adAppId", appId);
    read("adAppKey", appKey);
    read("adRewardedPlacementId", rewardedPlacementId);
}

AdSettings& AdSettings::Current() {
    static AdSettings settings;
    return settings;
}

namespace {
// The variable exists so that the hook is registered during static initialisation.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { AdSettings::Current() = AdSettings{}; });
}  // namespace
