/*
 * Holds the rules of the engagement record: counting online and offline seconds, choosing the next
 * stage, reading a forum count and merging two records. The functions keep no state; the caller
 * owns the record and the fraction of a second carried between frames. Online seconds and claimed
 * rewards are what NextStage looks at to move the stage on.
 */
#include "online/model/taptap_entry.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

const char* TapTapEntryStageName(TapTapEntryStage stage) {
    switch (stage) {
        case TapTapEntryStage::None:
            return "None";
        case TapTapEntryStage::Review:
            return "Review";
        case TapTapEntryStage::Share:
            return "Share";
        case TapTapEntryStage::Forum:
            return "Forum";
    }
    return "None";
}

namespace taptap_entry {

// An absence counts whole or not at all: at kOfflineWindow seconds or more it gives 0, not the
// window's length. A missing last time or a clock set back also gives 0.
std::int64_t OfflineSecondsToAdd(std::int64_t last, std::int64_t now) {
    if (last <= 0 || now < last) return 0;
    const std::int64_t away = now - last;
    return away >= 1 && away < kOfflineWindow ? away : 0;
}

void TickOnlineTime(TapTapEntrySaveData& data, float& accumulator, float frameSeconds) {
    // Written as a negation so that NaN is refused as well; one such value would spoil the
    // accumulator for good.
    if (!(frameSeconds > 0) || !std::isfinite(frameSeconds)) return;
    accumulator += frameSeconds;
    if (accumulator < 1.0f) return;
    // Only whole seconds move to the total: 0.75 plus a frame of 1.5 makes 2.25, which adds 2 and
    // leaves 0.25 for later frames.
    const float whole = std::floor(accumulator);
    accumulator -= whole;
    if (data.totalOnlineSeconds < std::numeric_limits<std::int64_t>::max() / 2)
        data.totalOnlineSeconds += static_cast<std::int64_t>(whole);
}

// Moves at most one stage per call and leaves storing the result to the caller. Review needs both
// the claimed reward and the time, so a long session alone does not pass it.
TapTapEntryStage NextStage(const TapTapEntrySaveData& d) {
    switch (d.stage) {
        case TapTapEntryStage::None:
            return d.totalOnlineSeconds >= REVIEW_TIME ? TapTapEntryStage::Review : d.stage;
        case TapTapEntryStage::Review:
            return d.reviewRewardClaimed && d.totalOnlineSeconds >= SHARE_TIME ? TapTapEntryStage::Share
                                                                               : d.stage;
        case TapTapEntryStage::Share:
            return d.shareRewardClaimed ? TapTapEntryStage::Forum : d.stage;
        case TapTapEntryStage::Forum:
            return d.stage;
    }
    return d.stage;
}

std::optional<int> ParseForumCount(std::string_view text) {
    if (text.empty()) return std::nullopt;
    long long value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checked before the error code because from_chars also moves past all digits of a number that
    // is too large. So "12x" gives none, while twenty nines reach the range case and give the int
    // maximum.
    if (ptr != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        return text.front() == '-' ? 0 : std::numeric_limits<int>::max();
    if (ec != std::errc()) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(value, 0, std::numeric_limits<int>::max()));
}

// Each field is merged on its own, so the result may join one record's stage with the other's
// time. Stages compare by enum value, so the enumerators must stay in order of progress.
TapTapEntrySaveData MergeRising(const TapTapEntrySaveData& a, const TapTapEntrySaveData& b) {
    // A field not merged below keeps the value of b, which is the archive's record when called
    // from MergeTapTapEntryJson; a new field needs its own line here.
    TapTapEntrySaveData m = b;
    m.stage = static_cast<int>(a.stage) > static_cast<int>(b.stage) ? a.stage : b.stage;
    m.totalOnlineSeconds = std::max(a.totalOnlineSeconds, b.totalOnlineSeconds);
    m.lastSaveTimestampUtc = std::max(a.lastSaveTimestampUtc, b.lastSaveTimestampUtc);
    m.reviewFinished = a.reviewFinished || b.reviewFinished;
    m.reviewRewardClaimed = a.reviewRewardClaimed || b.reviewRewardClaimed;
    m.shareFinished = a.shareFinished || b.shareFinished;
    m.shareRewardClaimed = a.shareRewardClaimed || b.shareRewardClaimed;
    m.forumFinished = a.forumFinished || b.forumFinished;
    m.forumRewardClaimed = a.forumRewardClaimed || b.forumRewardClaimed;
    return m;
}

}  // namespace taptap_entry
