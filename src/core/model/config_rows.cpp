/*
 * Turns condition texts into typed conditions and draws the conditions of a task. Parse tries the
 * keywords first, then a field reference, the comparison operators and last a bare number; text
 * that fits none is logged and becomes a condition of type None.
 */
#include "core/model/config_rows.hpp"

#include "core/model/shared_random.hpp"
#include "core/model/utility_text.hpp"
#include "engine/base/log.hpp"

using TextUtil::TrimView;
using TextUtil::TryParseInt;

CuratorCondition CuratorCondition::Parse(const std::string& input) {
    CuratorCondition c;
    std::string_view trimmed = TrimView(input);
    std::string text = TextUtil::UpperAscii(trimmed);
    if (text.empty() || text == "NONE") return c;
    if (text == "ALL") {
        c.type = CuratorConditionType::All;
        return c;
    }
    if (text.front() == '=') {
        c.type = CuratorConditionType::EqualsField;
        // Cut from the text before upper-casing, so "=survivalDays" keeps the spelling of the
        // field name.
        c.referenceField = std::string(TrimView(trimmed.substr(1)));
        return c;
    }
    struct Prefix {
        std::string_view text;
        CuratorConditionType type;
    };
    // Two-character operators first, so ">=5" is not read as ">".
    static constexpr Prefix prefixes[] = {{">=", CuratorConditionType::GreaterOrEqual},
                                          {"<=", CuratorConditionType::LessOrEqual},
                                          {">", CuratorConditionType::Greater},
                                          {"<", CuratorConditionType::Less}};
    std::string_view view = text;
    for (const auto& p : prefixes) {
        if (view.starts_with(p.text) && TryParseInt(view.substr(p.text.size()), c.value)) {
            c.type = p.type;
            return c;
        }
    }
    if (TryParseInt(view, c.value)) {
        c.type = CuratorConditionType::EqualsValue;
        return c;
    }
    engine::Log::Error("无法解析条件: " + text);
    // A new object, so nothing a failed number parse may have left in c gets out.
    return CuratorCondition{};
}

std::vector<TaskConditionDetails> TaskDetails::GetRandomTwoDetails() const {
    std::vector<TaskConditionDetails> pool = taskConditionDetails;
    // Shuffles a copy from the end, with j between 0 and i, so no entry is drawn twice. For three
    // entries i is 2, then 1, and the first two are kept.
    for (int i = static_cast<int>(pool.size()) - 1; i >= 1; --i) {
        int j = SharedRandom::Range(0, i + 1);
        std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(j)]);
    }
    if (pool.size() > 2) pool.resize(2);
    return pool;
}
