#include "core/model/config_rows.hpp"

#include <charconv>

#include "core/model/shared_random.hpp"
#include "engine/base/log.hpp"

namespace {

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A decimal integer with an optional sign and blanks around it.
bool ParseInt(std::string_view s, int& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

}  // namespace

CuratorCondition CuratorCondition::Parse(const std::string& input) {
    CuratorCondition c;
    std::string_view trimmed = Trim(input);
    std::string text = Upper(trimmed);
    if (text.empty() || text == "NONE") return c;
    if (text == "ALL") {
        c.type = CuratorConditionType::All;
        return c;
    }
    if (text.front() == '=') {
        c.type = CuratorConditionType::EqualsField;
        c.referenceField = std::string(Trim(trimmed.substr(1)));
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
        if (view.starts_with(p.text) && ParseInt(view.substr(p.text.size()), c.value)) {
            c.type = p.type;
            return c;
        }
    }
    if (ParseInt(view, c.value)) {
        c.type = CuratorConditionType::EqualsValue;
        return c;
    }
    engine::Log::Error("无法解析条件: " + text);
    return CuratorCondition{};
}

std::vector<TaskConditionDetails> TaskDetails::GetRandomTwoDetails() const {
    std::vector<TaskConditionDetails> pool = taskConditionDetails;
    for (int i = static_cast<int>(pool.size()) - 1; i >= 1; --i) {
        int j = SharedRandom::Range(0, i + 1);
        std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(j)]);
    }
    if (pool.size() > 2) pool.resize(2);
    return pool;
}
