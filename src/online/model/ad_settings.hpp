#pragma once
// The advert service's identifiers, read from the platform settings file ("adAppId",
// "adAppKey", "adRewardedPlacementId").
#include <filesystem>
#include <string>

struct AdSettings {
    std::string appId;
    std::string appKey;
    std::string rewardedPlacementId;

    // Missing file or values keep the fields as they are; values that are not text are ignored.
    void LoadFromFile(const std::filesystem::path& platformJson);

    static AdSettings& Current();
};
