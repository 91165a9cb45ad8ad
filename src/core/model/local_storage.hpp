#pragma once
// Small files of their own beside the save, in the data directory: the ad-unlock progress,
// the platform engagement record, the chosen combat speed and the dialogue marks.
// Every call is one whole-file read or write, no caching: a read sees the last write.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/file_limits.hpp"
#include "engine/base/json_record.hpp"
#include "engine/base/log.hpp"

class LocalStorage {
  public:
    static std::filesystem::path GetPath(std::string_view fileName);

    // Indented JSON of the record, replacing the file. Absent data writes nothing.
    template <class M>
    static void Save(const std::optional<M>& data, std::string_view fileName) {
        if (data) Save(*data, fileName);
    }
    template <class M>
    static void Save(const M& data, std::string_view fileName) {
        WriteFile(fileName, engine::json::Dump(data, true));
    }

    // A missing file gives a record with starting values (the file is not created); an empty
    // file (or "null") gives nothing. A file that is not JSON logs an error and gives nothing,
    // so a caller never mistakes damaged progress for a fresh start.
    template <class M>
    static std::optional<M> Load(std::string_view fileName) {
        auto text = ReadFile(fileName);
        if (!text) return M{};
        M record{};
        std::string error;
        bool isNull = false;
        if (!engine::json::Parse(*text, record, &error, &isNull, FileLimits::SideStore)) {
            engine::Log::ErrorF("[本地存储] {0} 解析失败: {1}", std::string(fileName), error);
            return std::nullopt;
        }
        if (isNull) return std::nullopt;
        return record;
    }

    // Writes content when it is not empty; an empty content leaves an existing file alone.
    static void SaveString(std::string_view content, std::string_view fileName);
    // The file's text, or "" when it does not exist.
    static std::string LoadString(std::string_view fileName);
    static void Delete(std::string_view fileName);
    // The value in its shortest decimal text: "2" for 2.0, "1.5" for 1.5.
    static void SaveInt(float value, std::string_view fileName);
    // defaultValue when the file is missing or does not hold a decimal integer.
    static int LoadInt(std::string_view fileName, int defaultValue);

  private:
    static std::optional<std::string> ReadFile(std::string_view fileName);
    static void WriteFile(std::string_view fileName, std::string_view text);
};

// The names of the side files and preference keys, kept in one place.
namespace SideStoreNames {
inline constexpr const char* AdUnlockFile = "ad_unlock.json";
inline constexpr const char* TapTapEntryFile = "taptap_entry.json";
inline constexpr const char* CombatSpeedIndexFile = "combatSpeedIndex";
inline constexpr const char* DialoguePrefix = "Dialogue_";
// Preference keys
inline constexpr const char* BGMVolKey = "BGMVol";
inline constexpr const char* SFXVolKey = "SFXVol";
inline constexpr float DefaultVolume = 0.7f;
inline constexpr const char* PrivilegeKey = "privilege";
inline constexpr const char* CloudArchiveUuidPrefix = "cloud_archive_uuid_";
}  // namespace SideStoreNames
