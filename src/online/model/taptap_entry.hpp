#pragma once
// The store platform's engagement record: how long the player has played, and how far the three
// engagement stages (rate the game, share it, visit the forum) have come. The rules here are
// pure; the entry manager applies them to the record on disk.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/json_record.hpp"

enum class TapTapEntryStage : int { None = 0, Review = 1, Share = 2, Forum = 3 };
SM_JSON_ENUM_RANGE(TapTapEntryStage, None, Forum)

const char* TapTapEntryStageName(TapTapEntryStage stage);

struct TapTapEntrySaveData {
    TapTapEntryStage stage = TapTapEntryStage::None;
    std::int64_t totalOnlineSeconds = 0;
    std::int64_t lastSaveTimestampUtc = 0;
    bool reviewFinished = false;
    bool reviewRewardClaimed = false;
    bool shareFinished = false;
    bool shareRewardClaimed = false;
    bool forumFinished = false;
    bool forumRewardClaimed = false;

    SM_JSON_FIELDS(stage, totalOnlineSeconds, lastSaveTimestampUtc, reviewFinished, reviewRewardClaimed,
                   shareFinished, shareRewardClaimed, forumFinished, forumRewardClaimed)
};

namespace taptap_entry {

inline constexpr int REVIEW_TIME = 60;
inline constexpr int SHARE_TIME = 120;
inline constexpr std::int64_t kOfflineWindow = 86400;

// Seconds of time away that count as play at start: the whole gap when the record was saved
// between 1 second and a day ago, else nothing (a stamp of 0, a longer absence, a clock behind).
std::int64_t OfflineSecondsToAdd(std::int64_t lastSaveTimestampUtc, std::int64_t nowUtc);

// Adds a frame's real time; whole seconds go to the record, the fraction stays in accumulator.
void TickOnlineTime(TapTapEntrySaveData& data, float& accumulator, float frameSeconds);

// The stage the record has earned: None -> Review at 60 s, Review -> Share once the review reward
// is claimed and 120 s are played, Share -> Forum once the share reward is claimed.
TapTapEntryStage NextStage(const TapTapEntrySaveData& data);

// The unread count of a forum notice: a decimal number (a negative one counts as 0); none for
// any other text, so the caller keeps its old count.
std::optional<int> ParseForumCount(std::string_view text);

// A record from another device merged into this one: stages, counted time and flags only rise,
// so a claimed reward never becomes claimable again.
TapTapEntrySaveData MergeRising(const TapTapEntrySaveData& local, const TapTapEntrySaveData& other);

}  // namespace taptap_entry
