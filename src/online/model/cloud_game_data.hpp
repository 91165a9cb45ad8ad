#pragma once
// The cloud archive's content: the whole texts of the save, the death leaderboard and the two
// side files, the no-ads privilege and the game version, as compact JSON compressed with GZip.
// An archive is outside input: it is checked whole before anything is written from it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/json_record.hpp"
#include "online/model/privilege_manager.hpp"

struct CloudGameData {
    std::string gameSaveJson;
    std::string deathJson;
    std::string adUnlockJson;
    std::string tapTapEntryJson;
    std::optional<PlayerPrivilegeData> playerPrivilegeData;
    std::string version;

    SM_JSON_FIELDS(gameSaveJson, deathJson, adUnlockJson, tapTapEntryJson, playerPrivilegeData, version)
};

namespace cloud_data {

// An archive never inflates past this; a bigger one is damage or an attack.
inline constexpr std::size_t kMaxUnpackedBytes = 32u << 20;

std::string BuildCloudJson(const CloudGameData& data);
std::vector<std::uint8_t> Pack(const CloudGameData& data);

// The archive's record, or none (and why) when the bytes are not GZip, inflate past the cap,
// are not JSON, are not the archive's record, or carry a file text that is not JSON.
std::optional<CloudGameData> Unpack(const std::vector<std::uint8_t>& bytes, std::string* why = nullptr);
std::optional<CloudGameData> Unpack(const std::string& bytes, std::string* why = nullptr);

// Side records of an archive merged into the local ones so that progress only rises: the
// watched counts of each unlock step, the engagement stage, time and flags. A local text that
// is empty or unreadable gives the archive's text; an unreadable archive text keeps the local one.
std::string MergeAdUnlockJson(const std::string& local, const std::string& cloud);
std::string MergeTapTapEntryJson(const std::string& local, const std::string& cloud);

}  // namespace cloud_data
