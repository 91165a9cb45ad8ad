#pragma once
// The rules behind the read-only record screens: the collection catalogue (tabs, filter, order,
// progress), the curator archive's entries and the player screen's texts and gauge.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/model/config_rows.hpp"

class DeathRecord;

// The title the player sees for a curator level ("凡人" outside the range).
constexpr const char* PlayerLevelDesName(PlayerLevelDes d) {
    constexpr const char* kNames[] = {"凡人", "非凡者", "资深者", "守护者", "圣者", "天使", "真神"};
    const int i = static_cast<int>(d) - 1;
    return i >= 0 && i < 7 ? kNames[i] : kNames[0];
}

namespace collection {

inline constexpr const char* kUnknownName = "????????";
inline constexpr const char* kUnknownDes = "???????????????????\n???????????";
inline constexpr float kBarWidth = 255;

// The qualities that get a tab after "全部": those with an exhibitable kind, in value order.
std::vector<ItemQuality> QualityTabs(const std::vector<const ItemDetails*>& exhibits);
// The kinds a filter shows: one quality in table order, or all by quality then code; then only
// the uncollected ones when asked.
std::vector<const ItemDetails*> Filter(const std::vector<const ItemDetails*>& exhibits,
                                       std::optional<ItemQuality> quality, bool onlyNotCollected,
                                       const std::set<int>& collected);
// Share of exhibitable kinds collected (codes that are not exhibitable do not count); 0 without kinds.
float Ratio(const std::vector<const ItemDetails*>& exhibits, const std::set<int>& collected);
// "{0:F1}%" of the share, or "0%" without exhibitable kinds.
std::string PercentText(const std::vector<const ItemDetails*>& exhibits, const std::set<int>& collected);

}  // namespace collection

namespace curator_archive {

struct Entry {
    std::string title;    // "第{0}任馆主"
    std::string des;      // "在诡秘世界中存活{0}天，晋升为{1}，完成献祭{2}次。"
    std::string comment;  // empty: no title row matched (the comment is hidden)
    int nameIndex = -1;   // -1: no plate
};
Entry EntryOf(const DeathRecord& record, int position);

}  // namespace curator_archive

namespace player_screen {

inline constexpr float POSITIVE_MAX = 20;
inline constexpr float NEGATIVE_MAX = 16;
inline constexpr const char* COLOR_POSITIVE = "#4DA6FF";
inline constexpr const char* COLOR_NEGATIVE = "#FF4D4D";
inline constexpr const char* COLOR_ZERO = "#FFFFFF";
inline constexpr float kGaugeSeconds = 0.25f;

// "0.##": at most two decimals, none when whole.
std::string UpToTwoDecimals(double value);
// "<color=#4DA6FF>+5</color>", "<color=#FF4D4D>-8</color>", "<color=#FFFFFF>0</color>".
std::string ColoredChange(float netChange);
float CalculateSliderValue(float netChange);
std::string SealText(float sealValue);  // "当前封印：47.5"

}  // namespace player_screen
