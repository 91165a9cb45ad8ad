/*
 * Packs a CloudGameData record into compressed JSON, reads one back, and merges an archive's side
 * records with the local ones. Unpack checks from the outside in: capped decompression, bounded
 * parse, required keys, typed record, then each embedded file text under its own limits, ending at
 * the first failure. The merge functions take texts and return a text, so writing the result is
 * left to the caller.
 */
#include "online/model/cloud_game_data.hpp"

#include <algorithm>

#include "core/model/file_limits.hpp"
#include "engine/base/codec.hpp"
#include "online/model/ad_unlock_system.hpp"
#include "online/model/taptap_entry.hpp"

namespace cloud_data {

std::string BuildCloudJson(const CloudGameData& data) { return engine::json::Dump(data, false); }

std::vector<std::uint8_t> Pack(const CloudGameData& data) {
    return engine::codec::GzipCompress(BuildCloudJson(data));
}

namespace {

// An empty text passes, as it stands for a file the archive does not carry. Arrays and bare values
// are refused.
bool IsJsonText(const std::string& text, const engine::json::ReadLimits& limits) {
    if (text.empty()) return true;
    auto j = engine::json::ParseBounded(text, limits);
    return !j.is_discarded() && j.is_object();
}

// A JSON null counts as no record instead of a default one; otherwise a merge would treat it as
// real progress of zero.
template <class M>
std::optional<M> ReadRecord(const std::string& text) {
    M record{};
    bool isNull = false;
    if (text.empty() || !engine::json::Parse(text, record, nullptr, &isNull, FileLimits::SideStore) || isNull)
        return std::nullopt;
    return record;
}

}  // namespace

std::optional<CloudGameData> Unpack(const std::string& bytes, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<CloudGameData> {
        if (why) *why = reason;
        return std::nullopt;
    };
    auto text = engine::codec::GzipDecompress(std::string_view(bytes), kMaxUnpackedBytes);
    if (!text) return fail("不是完整的 GZip 数据或解压后过大");
    auto j = engine::json::ParseBounded(*text, engine::json::ReadLimits{kMaxUnpackedBytes, 8});
    if (j.is_discarded() || !j.is_object()) return fail("不是 JSON 对象");
    // Tested on the raw object, so that unrelated JSON is refused before it is read as a record.
    if (!j.contains("version") || !j.contains("gameSaveJson")) return fail("不是存档记录");
    CloudGameData data;
    std::string error;
    if (!engine::json::Parse(*text, data, &error, nullptr, engine::json::ReadLimits{kMaxUnpackedBytes, 8}))
        return fail("不是存档记录");
    // This proves only that each text is empty or a JSON object; its fields are left to the code
    // that reads it.
    if (!IsJsonText(data.gameSaveJson, FileLimits::Save) ||
        !IsJsonText(data.deathJson, FileLimits::DeathBoard) ||
        !IsJsonText(data.adUnlockJson, FileLimits::SideStore) ||
        !IsJsonText(data.tapTapEntryJson, FileLimits::SideStore))
        return fail("存档中的文件不是 JSON");
    return data;
}

std::optional<CloudGameData> Unpack(const std::vector<std::uint8_t>& bytes, std::string* why) {
    return Unpack(std::string(bytes.begin(), bytes.end()), why);
}

std::string MergeAdUnlockJson(const std::string& local, const std::string& cloud) {
    auto theirs = ReadRecord<AdUnlockSaveData>(cloud);
    if (!theirs) return local;
    auto mine = ReadRecord<AdUnlockSaveData>(local);
    if (!mine) return cloud;
    // Starts from the archive's steps and adds those only the local record has. Counts of 1 and 2
    // for one feature give 2. The result is neither sorted nor clamped; AdUnlockSystem::MergeTasks
    // does both when the list is loaded.
    AdUnlockSaveData merged = *theirs;
    for (const AdUnlockTask& own : mine->tasks) {
        auto it = std::find_if(merged.tasks.begin(), merged.tasks.end(),
                               [&](const AdUnlockTask& t) { return t.feature == own.feature; });
        if (it == merged.tasks.end())
            merged.tasks.push_back(own);
        else
            it->watchedCount = std::max(it->watchedCount, own.watchedCount);
    }
    return engine::json::Dump(merged, true);
}

std::string MergeTapTapEntryJson(const std::string& local, const std::string& cloud) {
    auto theirs = ReadRecord<TapTapEntrySaveData>(cloud);
    if (!theirs) return local;
    auto mine = ReadRecord<TapTapEntrySaveData>(local);
    if (!mine) return cloud;
    return engine::json::Dump(taptap_entry::MergeRising(*mine, *theirs), true);
}

}  // namespace cloud_data
