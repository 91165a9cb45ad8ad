/*
 * Turns a stored log entry into its display line at the moment it is shown: the entry's type picks
 * a fixed sentence, which takes in the target name, the amount, both or neither.
 */
#include "ruins/model/explore_log.hpp"

#include <fmt/format.h>

std::string ExploreLogFormatter::ToText(const ExploreLogEntry& e) {
    const std::string& name = e.targetName;
    switch (e.type) {
        case ExploreLogType::EnterArea:
            return "你进入了「" + name + "」，在被注意到之前，完成探索并撤离。";
        case ExploreLogType::SearchSanLoss:
            // The sentence supplies the sign, so value has to be a positive amount: 5 shows as -5,
            // while a stored -5 would show as --5.
            return fmt::format("你搜索了「{0}」，精神受到污染，San值 -{1}", name, e.value);
        case ExploreLogType::SearchSevereSanLoss:
            return fmt::format("你搜索了「{0}」，精神受到严重污染，San值 -{1}", name, e.value);
        case ExploreLogType::SanRecover:
            return fmt::format("清除威胁，稳定了你的精神，San值 +{0}", e.value);
        case ExploreLogType::HpLossByThreat:
            return fmt::format("来自「{0}」的凝视，生命流失HP -{1}", name, e.value);
        case ExploreLogType::HpLossByCollapse:
            return fmt::format("精神崩溃，你的痛苦被放大，HP -{0}", e.value);
        case ExploreLogType::SanConfusion:
            return "你的精神出现了混乱";
        case ExploreLogType::SuggestRetreat:
            return "趁还有些许理智，该计划撤离路线了";
        case ExploreLogType::SanRecoverMinor:
            return "你恢复了些许理智";
        case ExploreLogType::SanZeroWarning:
            return "你的理智完全丧失，现在撤离也许还有救";
        case ExploreLogType::ExitAppear:
            return "威胁已被局部清除，遗迹出口出现";
        case ExploreLogType::FinalRelief:
            return "你解脱了";
        // This type has no sentence and shares the empty string with values outside the enum.
        case ExploreLogType::ExploreSuccess:
        default:
            return "";
    }
}
