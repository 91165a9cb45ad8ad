/*
 * Derives what the record screens show from config rows, collected codes and death records,
 * changing none of them. The collection functions work on one list of item rows and skip null
 * entries, with PercentText resting on Ratio. EntryOf joins a death record with the level and
 * curator tables, and the player screen functions turn a seal change into text and a gauge
 * position.
 */
#include "museum/model/record_screens_text.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/model/config_manager.hpp"
#include "core/player/death_leaderboard.hpp"
#include "items/model/item_text.hpp"

namespace collection {

std::vector<ItemQuality> QualityTabs(const std::vector<const ItemDetails*>& exhibits) {
    std::vector<ItemQuality> tabs;
    // Walks the enum's numeric range, so tab order follows the enum values, and a quality outside
    // these two ends gets no tab.
    for (int q = static_cast<int>(ItemQuality::普通物品); q <= static_cast<int>(ItemQuality::神话物品); ++q) {
        const auto quality = static_cast<ItemQuality>(q);
        if (std::any_of(exhibits.begin(), exhibits.end(),
                        [&](const ItemDetails* d) { return d && d->quality == quality; }))
            tabs.push_back(quality);
    }
    return tabs;
}

std::vector<const ItemDetails*> Filter(const std::vector<const ItemDetails*>& exhibits,
                                       std::optional<ItemQuality> quality, bool onlyNotCollected,
                                       const std::set<int>& collected) {
    std::vector<const ItemDetails*> list;
    for (const ItemDetails* d : exhibits)
        if (d && (!quality || d->quality == *quality)) list.push_back(d);
    // A single-quality list keeps its incoming order; only the mixed list is sorted.
    if (!quality)
        std::stable_sort(list.begin(), list.end(), [](const ItemDetails* a, const ItemDetails* b) {
            if (a->quality != b->quality) return a->quality < b->quality;
            return a->code < b->code;
        });
    // Erasing last keeps the order settled above.
    if (onlyNotCollected)
        std::erase_if(list, [&](const ItemDetails* d) { return collected.contains(d->code); });
    return list;
}

float Ratio(const std::vector<const ItemDetails*>& exhibits, const std::set<int>& collected) {
    // A set, so a code listed twice counts once. Counting runs over these kinds and not over the
    // collected codes: kinds 1, 2, 3 with 2, 3, 9 collected give 2/3, shown as 66.7%.
    std::set<int> kinds;
    for (const ItemDetails* d : exhibits)
        if (d) kinds.insert(d->code);
    if (kinds.empty()) return 0;
    const auto have = std::count_if(kinds.begin(), kinds.end(), [&](int c) { return collected.contains(c); });
    return static_cast<float>(have) / static_cast<float>(kinds.size());
}

std::string PercentText(const std::vector<const ItemDetails*>& exhibits, const std::set<int>& collected) {
    // An empty list reads "0%", whereas kinds with none collected read "0.0%".
    if (exhibits.empty()) return "0%";
    return fmt::format("{0:.1f}%", static_cast<double>(Ratio(exhibits, collected)) * 100.0);
}

}  // namespace collection

namespace curator_archive {

Entry EntryOf(const DeathRecord& record, int position) {
    const ConfigManager& config = ConfigManager::Instance();
    Entry e;
    e.title = fmt::format("第{0}任馆主", position);
    // The level lookup is made only when the table has rows; an empty one falls back to the lowest
    // title.
    const PlayerLevelDes level =
        config.PlayerConfigs.GetLists().empty()
            ? PlayerLevelDes::凡人
            : config.PlayerConfigs.GetPlayerDetailsBySurvivalDays(record.survivalDays).playerLevelDes;
    e.des = fmt::format("在诡秘世界中存活{0}天，晋升为{1}，完成献祭{2}次。", record.survivalDays,
                        PlayerLevelDesName(level), record.taskCompleteCount);
    // Without a matching row the entry keeps its defaults, an empty comment and index -1, which
    // the screen takes as nothing to show.
    if (const CuratorDetails* row = config.curatorConfigs.QueryFirst(record)) {
        e.comment = row->comment;
        e.nameIndex = row->nameIndex;
    }
    return e;
}

}  // namespace curator_archive

namespace player_screen {

std::string UpToTwoDecimals(double value) { return ItemText::TwoDecimals(value); }

std::string ColoredChange(float netChange) {
    if (netChange > 0)
        return fmt::format("<color={0}>+{1}</color>", COLOR_POSITIVE, UpToTwoDecimals(netChange));
    if (netChange < 0)
        return fmt::format("<color={0}>{1}</color>", COLOR_NEGATIVE, UpToTwoDecimals(netChange));
    return fmt::format("<color={0}>0</color>", COLOR_ZERO);
}

// Maps the change to 0..1 with 0.5 as no change. Each side has its own scale and stops at its end:
// +10 of 20 gives 0.75, -4 of 16 gives 0.375, and -16 or lower gives 0.
float CalculateSliderValue(float netChange) {
    if (netChange > 0) return 0.5f + std::min(netChange, POSITIVE_MAX) / POSITIVE_MAX * 0.5f;
    if (netChange < 0) return 0.5f - std::min(-netChange, NEGATIVE_MAX) / NEGATIVE_MAX * 0.5f;
    return 0.5f;
}

std::string SealText(float sealValue) { return "当前封印：" + UpToTwoDecimals(sealValue); }

}  // namespace player_screen
