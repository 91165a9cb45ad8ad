#include "online/model/ad_settings.hpp"

#include "engine/base/files.hpp"
#include "engine/base/json_record.hpp"

void AdSettings::LoadFromFile(const std::filesystem::path& platformJson) {
    auto text = engine::files::ReadText(platformJson);
    if (!text) return;
    auto json = engine::Json::parse(*text, nullptr, false);
    if (!json.is_object()) return;
    auto read = [&](const char* key, std::string& into) {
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
