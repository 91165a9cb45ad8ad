/*
 * Turns the CSV source tables into the game's configuration lists, writes those lists as JSON and
 * checks them against one another. Text is cut into numbered lines and lines into fields; a Row
 * then converts fields to typed values or throws a FieldError, which the table loop logs before it
 * goes on, so a bad row costs only itself. ImportAll fills the ConfigManager that WriteAll and
 * CheckReferences work on. CheckWeightedLists reads the sources again, because the import drops
 * malformed list parts silently. Task condition ids come from a shared counter that restarts with
 * each full import.
 */
#include "core/model/table_import.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>

#include "core/model/utility_text.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

namespace TableImport {

namespace {

using TextUtil::IsBlank;

// Removes the three-byte UTF-8 mark, which would otherwise stick to the first field of the first
// line.
std::string_view StripBom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

}  // namespace

// Takes LF, CRLF and a lone CR as line ends and keeps empty lines, so the number of a line is its
// position in the source. Quotes have no effect here: a line break inside a quoted field still
// ends the line.
std::vector<Line> SplitLines(std::string_view text) {
    text = StripBom(text);
    std::vector<Line> lines;
    int number = 1;
    size_t start = 0;
    // Runs one step past the text so that the end of input closes a last line that has no line
    // break.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        if (i == text.size() && start == i) break;  // no empty line after the last line end
        lines.push_back(Line{number++, std::string(text.substr(start, i - start))});
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

// An empty line counts as blank too, as the loop finds nothing to object to.
bool IsBlankLine(std::string_view line) {
    for (char c : line)
        if (!IsBlank(c)) return false;
    return true;
}

// A quote only switches whether commas separate, and is itself dropped: 1,"a,b",2 gives the fields
// 1, a,b and 2. A doubled quote switches twice and leaves no quote character behind. After an
// unclosed quote the rest of the line becomes one field. Even an empty line gives one empty field.
std::vector<std::string> SplitQuoted(std::string_view line) {
    std::vector<std::string> fields;
    std::string current;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it must be cleared before it
            // collects the next field.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    fields.push_back(std::move(current));
    return fields;
}

// Splits at each comma and treats quotes as ordinary text. Empty fields are kept, so "a,,b" gives
// three fields and "a," gives two.
std::vector<std::string> SplitPlain(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

// Returns an owned copy, so the result may outlive the text it was cut from.
std::string Trim(std::string_view s) { return std::string(TextUtil::TrimView(s)); }

// Replaces a backslash followed by n with a line break, since a table row cannot hold a real one.
// Other backslashes stay as they are, including one at the end of the text.
std::string UnescapeText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

namespace {

// Numbers as the tables write them. Failures carry a message for the row's log line.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using TextUtil::TryParseInt;

// Reads a whole field as a decimal number and writes the result only on success. The conversion
// does not depend on the locale, so the decimal sign is always a point.
bool TryDouble(std::string_view s, double& out) {
    std::string t = Trim(s);
    std::string_view v = t;
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    double value = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::fixed);
    // The whole field must be used up, so "1.5x" fails, and so does "1e3", because the fixed
    // format stops at the e. The finite test refuses "inf" and "nan", which from_chars would
    // accept.
    if (ec != std::errc() || ptr != v.data() + v.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Accepts true and false in any mix of ASCII case with blanks around them. Other spellings, such
// as 1 or yes, are refused and leave the output as it was.
bool TryBool(std::string_view s, bool& out) {
    std::string t = Trim(s);
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (t == "true")
        out = true;
    else if (t == "false")
        out = false;
    else
        return false;
    return true;
}

// Declared without a body, so reading a column as an enumeration that has no name list fails to
// compile.
template <class E>
struct EnumNames;
// Each use makes a specialisation holding the type's name for messages and the pairs of text and
// member. The list is also the set of values that Row lets through: a member left out of it is
// refused by name and by number, so a new member must be added here as well.
#define SM_ENUM_NAMES(E, ...)                                               \
    template <>                                                             \
    struct EnumNames<E> {                                                   \
        static constexpr const char* type = #E;                             \
        static constexpr std::pair<const char*, E> names[] = {__VA_ARGS__}; \
    }
SM_ENUM_NAMES(ItemQuality, {"普通物品", ItemQuality::普通物品}, {"非凡道具", ItemQuality::非凡道具},
              {"禁忌道具", ItemQuality::禁忌道具}, {"圣级物品", ItemQuality::圣级物品},
              {"神话物品", ItemQuality::神话物品});
SM_ENUM_NAMES(ItemType, {"垃圾", ItemType::垃圾}, {"道具", ItemType::道具}, {"展品", ItemType::展品},
              {"材料", ItemType::材料});
SM_ENUM_NAMES(BoothType, {"地面展柜", BoothType::地面展柜}, {"左墙展柜", BoothType::左墙展柜},
              {"右墙展柜", BoothType::右墙展柜}, {"NONE", BoothType::NONE});
SM_ENUM_NAMES(BoothArea, {"左区域地面展馆", BoothArea::左区域地面展馆},
              {"右区域地面展馆", BoothArea::右区域地面展馆}, {"左墙展柜", BoothArea::左墙展柜},
              {"右墙展柜", BoothArea::右墙展柜});
SM_ENUM_NAMES(AffixPolarity, {"Positive", AffixPolarity::Positive}, {"Negative", AffixPolarity::Negative});
SM_ENUM_NAMES(AffixEffect, {"AttackSpeed", AffixEffect::AttackSpeed}, {"Attack", AffixEffect::Attack},
              {"HP", AffixEffect::HP}, {"ExhibitIncome", AffixEffect::ExhibitIncome},
              {"PurifyMap", AffixEffect::PurifyMap}, {"ValueBonus", AffixEffect::ValueBonus});
SM_ENUM_NAMES(PropType, {"恢复san值", PropType::恢复san值}, {"回城", PropType::回城},
              {"替死", PropType::替死}, {"抵消注视", PropType::抵消注视});
SM_ENUM_NAMES(PropUseType, {"主动使用", PropUseType::主动使用}, {"被动使用", PropUseType::被动使用});
SM_ENUM_NAMES(MonsterType, {"Normal", MonsterType::Normal}, {"Boss", MonsterType::Boss});
SM_ENUM_NAMES(MonsterAttackType, {"Passive", MonsterAttackType::Passive},
              {"Active", MonsterAttackType::Active});
SM_ENUM_NAMES(SystemRewardType, {"评价奖励", SystemRewardType::评价奖励},
              {"分享奖励", SystemRewardType::分享奖励});
SM_ENUM_NAMES(DialogueActorType, {"NPC", DialogueActorType::NPC}, {"Player", DialogueActorType::Player});
#undef SM_ENUM_NAMES

using TextUtil::EqualsIgnoreAsciiCase;

// The fields of one row, read by column with a message naming the column on failure.
class Row {
  public:
    explicit Row(std::vector<std::string> fields) : fields_(std::move(fields)) {}
    size_t size() const { return fields_.size(); }

    // A missing column reads as empty text and does not fail. The table parsers rely on this for
    // optional columns at the end of a row.
    std::string Text(size_t i) const { return i < fields_.size() ? Trim(fields_[i]) : std::string(); }
    int Int(size_t i) const {
        int v = 0;
        if (!TryParseInt(Raw(i), v)) Fail(i, "不是整数");
        return v;
    }
    // The fallback covers a blank cell and a missing column. A cell that holds something other
    // than an integer still fails the row.
    int IntOr(size_t i, int fallback) const { return IsBlankLine(Raw(i)) ? fallback : Int(i); }
    double Double(size_t i) const {
        double v = 0;
        if (!TryDouble(Raw(i), v)) Fail(i, "不是小数");
        return v;
    }
    float Float(size_t i) const { return static_cast<float>(Double(i)); }
    bool Bool(size_t i) const {
        bool v = false;
        if (!TryBool(Raw(i), v)) Fail(i, "不是 True/False");
        return v;
    }
    // Integer value or member name of an enumeration; only values of the enumeration pass.
    template <class E>
    E Enum(size_t i) const {
        std::string t = Text(i);
        int v = 0;
        for (const auto& [name, value] : EnumNames<E>::names) {
            // The listed name is tried before the number, so a cell may hold either one. The
            // number counts only if it equals a listed member; other integers run out of the loop
            // and fail.
            if (EqualsIgnoreAsciiCase(t, name)) return value;
            if (TryParseInt(t, v) && v == static_cast<int>(value)) return value;
        }
        // Fail does not return, so no value is needed after it.
        Fail(i, std::string("不是有效的 ") + EnumNames<E>::type);
    }
    // Integer-only enumeration columns of the fixed layouts.
    template <class E>
    E IntEnum(size_t i) const {
        // A member name fails at this step as not being an integer, unlike in Enum.
        int v = Int(i);
        for (const auto& entry : EnumNames<E>::names)
            if (v == static_cast<int>(entry.second)) return entry.second;
        Fail(i, std::string("不是有效的 ") + EnumNames<E>::type);
    }

  private:
    // The view points into this row's own fields and must not be kept longer than the row.
    std::string_view Raw(size_t i) const { return i < fields_.size() ? std::string_view(fields_[i]) : ""; }
    // Tells a column that is not there from one whose text is wrong. Code counts columns from 0
    // and messages count from 1, so index 4 is reported as column 5.
    [[noreturn]] void Fail(size_t i, const std::string& what) const {
        if (i >= fields_.size()) throw FieldError(fmt::format("缺少第 {0} 列", i + 1));
        throw FieldError(fmt::format("第 {0} 列 “{1}” {2}", i + 1, Trim(fields_[i]), what));
    }
    std::vector<std::string> fields_;
};

// Rows of a table with the quote rule; a row needs at least minFields fields.
template <class RowType, class ParseRow>
std::vector<RowType> ParseQuotedTable(std::string_view csv, const char* tableName, size_t minFields,
                                      ParseRow parseRow,
                                      std::vector<std::string> (*split)(std::string_view) = SplitQuoted) {
    // The callback appends to this vector itself. The callbacks below do so as their last step,
    // after the columns that can throw, so a row that fails halfway leaves no partial entry.
    std::vector<RowType> out;
    auto lines = SplitLines(csv);
    // Index 0 is skipped as the header whatever it holds, so the header must be the very first
    // line of the source, with no blank line above it.
    for (size_t li = 1; li < lines.size(); ++li) {
        const Line& line = lines[li];
        if (IsBlankLine(line.text)) continue;
        Row row(split(line.text));
        // Only a lower bound: longer rows pass, which is how optional trailing columns get
        // through. A short row is skipped with a warning before any column is read.
        if (row.size() < minFields) {
            engine::Log::WarningF("{0} 第 {1} 行 字段数量不足（至少需要{2}列），跳过: {3}", tableName,
                                  line.number, minFields, line.text);
            continue;
        }
        // Catches FieldError alone, so an exception of another kind still ends the import and
        // reaches the caller.
        try {
            parseRow(row, line, out);
        } catch (const FieldError& e) {
            engine::Log::ErrorF("{0} 第 {1} 行 解析失败: {2}\n原始行: {3}", tableName, line.number, e.what(),
                                line.text);
        }
    }
    return out;
}

}  // namespace

namespace {

// The parts of a weighted list once blanks, '*', '$', '=' and quotes are gone; ok tells whether a
// part reads code:weight.
template <class Fn>
void ForEachWeightedPart(std::string_view s, Fn fn) {
    // The ignored characters are removed before the split, so they may stand anywhere in the list:
    // "$101: 30, *102:5" becomes "101:30,102:5" and calls fn for 101 with 30 and for 102 with 5.
    std::string clean;
    for (char c : s)
        if (!IsBlank(c) && c != '*' && c != '$' && c != '=' && c != '"') clean.push_back(c);
    for (const std::string& part : SplitPlain(clean)) {
        // A trailing or doubled comma leaves an empty part, which is passed over without being
        // reported to fn.
        if (part.empty()) continue;
        auto colon = part.find(':');
        int code = 0, weight = 0;
        // The colon is tested first so that the text is cut only where one exists. The weight is
        // parsed only after the code succeeds, so both numbers have a meaning only when ok is
        // true.
        bool ok = colon != std::string::npos && TryParseInt(std::string_view(part).substr(0, colon), code) &&
                  TryParseInt(std::string_view(part).substr(colon + 1), weight);
        fn(part, ok, code, weight);
    }
}

}  // namespace

// Keeps the order and any repeated codes of the list. Parts that do not read as code and weight
// are dropped without a message here; CheckWeightedLists walks the same parts through the same
// helper and reports them.
template <class Entry>
std::vector<Entry> ParseWeightedList(std::string_view s) {
    std::vector<Entry> out;
    ForEachWeightedPart(s, [&](const std::string&, bool ok, int code, int weight) {
        if (!ok) return;
        Entry e;
        e.code = code;
        e._weight = weight;
        out.push_back(e);
    });
    return out;
}
// The template's body is in this source file, so each entry type used from elsewhere needs an
// instantiation here, or the program will not link.
template std::vector<AppearItems> ParseWeightedList<AppearItems>(std::string_view);
template std::vector<AppearAffix> ParseWeightedList<AppearAffix>(std::string_view);
template std::vector<AppearRuins> ParseWeightedList<AppearRuins>(std::string_view);
template std::vector<AppearMonster> ParseWeightedList<AppearMonster>(std::string_view);
template std::vector<AppearBoss> ParseWeightedList<AppearBoss>(std::string_view);

}  // namespace TableImport

using namespace TableImport;

// ---- containers ------------------------------------------------------------------------------

std::vector<std::string> BuildRuinsConfig::SplitCsvLine(std::string_view line) {
    auto fields = SplitQuoted(line);
    // Trimming comes after the quotes are gone, so blanks at either end inside the quotes are lost
    // too.
    for (auto& f : fields) f = Trim(f);
    return fields;
}

std::vector<AppearItems> BuildRuinsConfig::ParseDropItems(std::string_view s) {
    return ParseWeightedList<AppearItems>(s);
}

std::vector<BoxDetails> BuildRuinsConfig::ParseRuinsConfig(std::string_view csv) {
    return ParseQuotedTable<BoxDetails>(
        csv, "遗迹配置表", 13,
        [](const Row& row, const Line&, std::vector<BoxDetails>& out) {
            BoxDetails b;
            b.code = row.Int(0);
            b.boxName = row.Text(1);
            b.level = row.Int(2);
            // Taken from the same column as the level, so the two fields agree by construction.
            b.ruinsQuality = static_cast<RuinsQuality>(b.level);
            b.description = row.Text(3);
            b.minimumQuantity = row.Int(4);
            b.maximumQuantity = row.Int(5);
            b.playerLevelLimit = row.Int(6);
            b.minimumSan = row.Int(7);
            b.maximumSan = row.Int(8);
            b.gazeProbability = row.Double(9);
            b.justOnceInLevel = row.Bool(10);
            b.needPlayAdvertising = row.Bool(11);
            b.isFillInItems = row.Bool(12);
            // A thirteen-field row has no view column and no drop list: no view path, no drops.
            if (row.size() > 13) b.prefabPath = "Prefabs/GameInstance/Ruins/" + row.Text(13);
            // Column 14 may be absent even when column 13 is there. Text then gives an empty
            // string and the drop list comes out empty.
            b.items = ParseDropItems(row.Text(14));
            // The size is the same for each container and does not come from the table.
            b.width = 8;
            b.height = 6;
            out.push_back(std::move(b));
        },
        SplitCsvLine);
}

// ---- curator levels --------------------------------------------------------------------------

void BuildPlayerConfig::ParseBackpackSize(std::string_view input, int& w, int& h) {
    // Both outputs start at 0 and are set together at the very end, so a failed parse cannot leave
    // just one of them filled. Failures are logged and not thrown, which means the level row is
    // still kept, with a size of 0 by 0.
    w = 0;
    h = 0;
    std::string text = Trim(input);
    if (text.empty()) {
        engine::Log::Error("背包尺寸为空！");
        return;
    }
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        // The star and both cases of x separate, so 6*5, 6x5 and 6X5 all mean 6 wide and 5 high.
        if (c == '*' || c == 'x' || c == 'X') {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(std::move(current));
    int pw = 0, ph = 0;
    // The count is tested before the parts are read, so parts[1] is touched only when it exists.
    // One separator gives two parts; "6*5*2" gives three and is refused.
    if (parts.size() != 2 || !TryParseInt(parts[0], pw) || !TryParseInt(parts[1], ph)) {
        engine::Log::Error("背包尺寸解析失败：" + text);
        return;
    }
    w = pw;
    h = ph;
}

namespace {

// The level and title tables number rows among the non-empty lines, the header being 1.
template <class RowType, class ParseRow>
std::vector<RowType> ParsePlainTable(std::string_view csv, const char* failFormat, ParseRow parseRow) {
    std::vector<RowType> out;
    int position = 0;
    for (const Line& line : SplitLines(csv)) {
        if (IsBlankLine(line.text)) continue;
        if (++position == 1) continue;  // header
        try {
            // No minimum width is tested beforehand; a short row fails when a reader reaches the
            // missing column. The split ignores quotes, so no field in these tables can contain a
            // comma.
            parseRow(Row(SplitPlain(line.text)), out);
        } catch (const FieldError& e) {
            // The format is known only at run time, so the compiler cannot check it. It has to use
            // 0 for the row, 1 for the reason and 2 for the raw line; a placeholder beyond these
            // makes fmt throw from inside the handler.
            engine::Log::Error(fmt::format(fmt::runtime(failFormat), position, e.what(), line.text));
        }
    }
    return out;
}

}  // namespace

std::vector<PlayerDetails> BuildPlayerConfig::ParsePlayerConfig(std::string_view csv) {
    return ParsePlainTable<PlayerDetails>(csv, "解析 CSV 第 {0} 行失败：{1}  原始数据：{2}",
                                          [](const Row& row, std::vector<PlayerDetails>& out) {
                                              PlayerDetails p;
                                              p.code = row.Int(0);
                                              p.Level = row.Int(1);
                                              p.playerLevelDes = static_cast<PlayerLevelDes>(p.Level);
                                              p.survivalDays = row.Int(2);
                                              p.sanValue = row.Int(3);
                                              // Int is called for its exception alone. Text(4)
                                              // would turn the missing column into an empty size,
                                              // and the row would then fail one column later with
                                              // a message naming the wrong column.
                                              if (row.size() < 5) row.Int(4);  // reports the missing column
                                              ParseBackpackSize(row.Text(4), p.inventoryWidth,
                                                                p.inventoryHeight);
                                              p.propCapacity = row.Int(5);
                                              p.hp = row.Int(6);
                                              p.atk = row.Int(7);
                                              p.atkSpeed = row.Float(8);
                                              out.push_back(p);
                                          });
}

// ---- successor titles ------------------------------------------------------------------------

std::vector<CuratorDetails> BuildCuratorConfig::ParseCuratorConfig(std::string_view csv) {
    return ParsePlainTable<CuratorDetails>(csv, "解析 CSV 第 {0} 行失败：{1} 原始数据：{2}",
                                           [](const Row& row, std::vector<CuratorDetails>& out) {
                                               CuratorDetails c;
                                               c.code = row.Int(0);
                                               c.name = row.Text(1);
                                               // Counts the rows accepted so far and not the lines
                                               // of the table: if the second data row fails, the
                                               // third one gets index 1.
                                               c.nameIndex = static_cast<int>(out.size());
                                               c.survivalDays = CuratorCondition::Parse(row.Text(2));
                                               c.lyingCount = CuratorCondition::Parse(row.Text(3));
                                               c.sTaskCount = CuratorCondition::Parse(row.Text(4));
                                               c.comment = UnescapeText(row.Text(5));
                                               out.push_back(std::move(c));
                                           });
}

// ---- system rewards --------------------------------------------------------------------------

std::vector<SystemRewardItem> BuildRewardConfig::ParseConditionGroupStr(std::string_view conditionGroupStr) {
    std::vector<SystemRewardItem> out;
    // An empty or blank cell means no items and gives no warning.
    if (IsBlankLine(conditionGroupStr)) return out;
    std::string whole(conditionGroupStr);
    std::string group;
    // Reads one id:quantity pair, so "1001:2;1002:1" yields 1001 with 2 and 1002 with 1. A
    // quantity of 0 or less counts as malformed. A bad pair is logged with the whole list for
    // context and dropped, while the other pairs are kept.
    auto flushEntry = [&](const std::string& raw) {
        if (raw.empty()) return;  // only truly empty parts go; a blank one is a malformed entry
        std::string entry = Trim(raw);
        auto colon = entry.find(':');
        int id = 0, quantity = 0;
        if (colon != std::string::npos && TryParseInt(std::string_view(entry).substr(0, colon), id) &&
            TryParseInt(std::string_view(entry).substr(colon + 1), quantity) && quantity > 0) {
            out.push_back(SystemRewardItem{id, quantity});
            return;
        }
        engine::Log::Warning("物品需求格式错误 (期望 ID:数量): " + entry + " in '" + whole + "'");
    };
    std::string entry;
    for (char c : whole) {
        if (c == ';' || c == ',') {
            flushEntry(entry);
            entry.clear();
        } else {
            entry.push_back(c);
        }
    }
    // The last pair has no separator after it and must be handed over here. If the list ends in a
    // separator, the remainder is empty and is ignored.
    flushEntry(entry);
    return out;
}

std::vector<RewardDetails> BuildRewardConfig::ParseRewardConfig(std::string_view csv) {
    return ParseQuotedTable<RewardDetails>(csv, "奖励配置表", 5,
                                           [](const Row& row, const Line&, std::vector<RewardDetails>& out) {
                                               RewardDetails r;
                                               r.id = row.Int(0);
                                               r.name = row.Text(1);
                                               r.systemRewardType = row.Enum<SystemRewardType>(2);
                                               r.coin = row.IntOr(3, 0);
                                               r.content = UnescapeText(row.Text(4));
                                               // This sixth column is optional, as five fields are
                                               // enough for a row; without it the reward has no
                                               // items.
                                               r.systemRewardItems = ParseConditionGroupStr(row.Text(5));
                                               out.push_back(std::move(r));
                                           });
}

// ---- items -----------------------------------------------------------------------------------

std::map<int, PropDetails> BuildItemConfig::ParsePropFunctionTable() const {
    std::map<int, PropDetails> out;
    // The flag separates a table that was not supplied from one that was supplied but has no rows;
    // only the first case ends here with a warning.
    if (!hasPropFile) {
        engine::Log::Warning("propFile（道具功能表）未赋值，将无法填充道具详情！");
        return out;
    }
    auto lines = SplitLines(propFile);
    for (size_t li = 1; li < lines.size(); ++li) {
        const Line& line = lines[li];
        if (IsBlankLine(line.text)) continue;
        Row row(SplitQuoted(line.text));
        // Six columns are needed although the one at index 1 is not read.
        if (row.size() < 6) {
            engine::Log::Error("道具功能表列数不足：" + line.text);
            continue;
        }
        try {
            PropDetails p;
            p.code = row.Int(0);
            p.des = row.Text(2);
            // This column and the next one hold numbers only; a member name fails the row.
            p.propType = row.IntEnum<PropType>(3);
            p.propUseType = row.IntEnum<PropUseType>(4);
            p.sanValue = row.Int(5);
            // Assigning through the key means that the last row wins when a code occurs twice. The
            // move happens after the key's code is available as an int, which moving does not
            // alter.
            out[p.code] = std::move(p);
        } catch (const FieldError& e) {
            engine::Log::ErrorF("解析道具功能表行失败：{0}\n{1}", line.text, e.what());
        }
    }
    engine::Log::InfoF("成功加载 {0} 条道具功能配置", out.size());
    return out;
}

namespace {
struct ShapeEntry {
    int w, h;
};
// The order is a contract: the index found here is cast to MatrixType, selects the entry in
// itemPrefabs and, plus one, forms the number in the prefab path. Width comes first, so 2 by 1 is
// index 1 while 1 by 2 is index 2. Adding a shape also means raising the 9 in ShapeIndex and the
// length of the prefab array.
constexpr ShapeEntry kShapes[] = {{1, 1}, {2, 1}, {1, 2}, {3, 1}, {1, 3}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};
int ShapeIndex(int w, int h) {
    for (int i = 0; i < 9; ++i)
        if (kShapes[i].w == w && kShapes[i].h == h) return i;
    return -1;
}
}  // namespace

// An unknown size is logged and treated as the first shape, so the item is still imported.
// GetPrefab falls back to index 0 in the same way and logs a second message for the same row.
MatrixType BuildItemConfig::InferMatrixType(int width, int height, const std::string& name) {
    int i = ShapeIndex(width, height);
    if (i < 0) {
        engine::Log::ErrorF("{0}获取类型未匹配的宽高 ({1},{2})", name, width, height);
        return MatrixType::类型1;
    }
    return static_cast<MatrixType>(i);
}

// Returns an index into itemPrefabs, not a path.
int BuildItemConfig::GetPrefab(int width, int height, const std::string& name) {
    int i = ShapeIndex(width, height);
    if (i < 0) {
        engine::Log::ErrorF("{0}获取预制体未匹配的宽高 ({1},{2})", name, width, height);
        return 0;
    }
    return i;
}

std::string BuildItemConfig::PrefabPath(int templateIndex) {
    // Asset names count from 1, so index 0 gives the path ending in 类型1.
    return "Prefabs/Item/类型" + std::to_string(templateIndex + 1);
}

std::array<std::string, 9> BuildItemConfig::DefaultItemPrefabs() {
    std::array<std::string, 9> out;
    for (size_t i = 0; i < out.size(); ++i) out[i] = PrefabPath(static_cast<int>(i));
    return out;
}

std::array<std::string, 5> BuildItemConfig::DefaultItemBgSprites() {
    std::array<std::string, 5> out;
    // Unlike the item prefabs, these paths are numbered from 0, so the position in the array and
    // the number in the path are the same.
    for (size_t i = 0; i < out.size(); ++i) out[i] = "Sprites/ItemBg/" + std::to_string(i);
    return out;
}

std::vector<ItemDetails> BuildItemConfig::ParseItemConfig() const {
    // Has to be read before the items, because each item row looks up its prop details while it is
    // being parsed.
    std::map<int, PropDetails> props = ParsePropFunctionTable();
    auto items = ParseQuotedTable<ItemDetails>(
        file, "物品配置表", 16, [&](const Row& row, const Line&, std::vector<ItemDetails>& out) {
            ItemDetails d;
            d.code = row.Int(0);
            d.quality = row.Enum<ItemQuality>(1);
            d.itemName = row.Text(2);
            d.description = UnescapeText(row.Text(3));
            d.sealLevel = row.Int(4);
            d.itemType = row.Enum<ItemType>(5);
            d.isOverlay = row.Bool(6);
            d.boothType = row.Enum<BoothType>(7);
            d.price = row.Float(8);
            d.interest = row.Float(9);
            d.loadTime = row.Float(10);
            d.width = row.Int(11);
            d.height = row.Int(12);
            d.minSealValue = row.Int(13);
            d.maxSealValue = row.Int(14);
            d.authenticate = row.Bool(15);
            d.affixs = ParseWeightedList<AppearAffix>(row.Text(16));
            d.matrixType = InferMatrixType(d.width, d.height, d.itemName);
            d.prefab = itemPrefabs[static_cast<size_t>(GetPrefab(d.width, d.height, d.itemName))];
            d.rotatePrefab = d.prefab + "_Rotate";
            // The integer value of the quality is the index, so a new quality also needs a
            // background entry.
            d.bgSprite = itemBgSprite[static_cast<size_t>(d.quality)];
            // Details are attached by code whatever the item's type is. The warning is limited to
            // props and to a supplied prop table; when that table is absent, one warning has been
            // logged already and one for each prop would add nothing.
            if (auto it = props.find(d.code); it != props.end()) {
                d.propDetails = it->second;
            } else if (d.itemType == ItemType::道具 && hasPropFile) {
                engine::Log::WarningF("物品配置表 道具 {0}（{1}）在道具功能表中没有对应行", d.code,
                                      d.itemName);
            }
            out.push_back(std::move(d));
        });
    // Checks the opposite direction: prop rows that no imported item claims. An item row that
    // failed to parse is missing from the list, so its prop row is named here as well.
    for (const auto& entry : props) {
        const int code = entry.first;
        bool named =
            std::any_of(items.begin(), items.end(), [&](const ItemDetails& d) { return d.code == code; });
        if (!named) engine::Log::WarningF("道具功能表 道具 {0} 在物品配置表中不存在", code);
    }
    return items;
}

// ---- affixes ---------------------------------------------------------------------------------

std::vector<AffixDetails> BuildAffixConfig::ParseAffixConfig(std::string_view csv) {
    return ParseQuotedTable<AffixDetails>(csv, "词条配置表", 6,
                                          [](const Row& row, const Line&, std::vector<AffixDetails>& out) {
                                              AffixDetails a;
                                              a.id = row.Int(0);
                                              a.name = row.Text(1);
                                              a.affixPolarity = row.Enum<AffixPolarity>(2);
                                              a.affixEffect = row.Enum<AffixEffect>(3);
                                              a.minValue = row.Float(4);
                                              a.maxValue = row.Float(5);
                                              // This seventh column is optional, and blank or
                                              // absent gives 0. CheckReferences looks the map up
                                              // only for affixes with the PurifyMap effect.
                                              a.mapId = row.IntOr(6, 0);
                                              out.push_back(std::move(a));
                                          });
}

// ---- maps ------------------------------------------------------------------------------------

namespace {
template <class Entry>
std::vector<Entry> WeightedEntries(std::string_view s) {
    std::vector<Entry> out;
    // Parses each list through one entry type and passes the code and weight on to
    // SetCodeAndWeight for the type that is wanted.
    for (const auto& parsed : ParseWeightedList<AppearRuins>(s)) {
        Entry e;
        BuildMapConfig::SetCodeAndWeight(e, parsed.code, parsed._weight);
        out.push_back(e);
    }
    return out;
}
}  // namespace

std::vector<MapDetails> BuildMapConfig::ParseMapConfig() const {
    // The maps must be complete before the stage table is read, since each stage row is stored
    // inside the map it names.
    std::vector<MapDetails> maps = ParseQuotedTable<MapDetails>(
        mapFile, "地图配置表", 4, [](const Row& row, const Line&, std::vector<MapDetails>& out) {
            MapDetails m;
            m.code = row.Int(0);
            m.mapName = row.Text(1);
            m.description = row.Text(2);
            m.unlockPlayerlLevel = row.Int(3);
            out.push_back(std::move(m));
        });
    // The returned vector is ignored and its int type is only a filler, because the callback
    // stores its result in maps. The shared loop is still used for its header, width and error
    // handling.
    ParseQuotedTable<int>(stageFile, "地图关卡配置表", 17,
                          [&](const Row& row, const Line& line, std::vector<int>&) {
                              MapLevelDetails l;
                              l.mapCode = row.Int(0);
                              l.code = row.Int(1);
                              l.createWidth = row.Int(2);
                              l.createHeight = row.Int(3);
                              l.exitQuantity = row.Int(4);
                              l.maxRooms = row.Int(5);
                              l.roomMinSize = row.Int(6);
                              l.roomMaxSize = row.Int(7);
                              l.roomAttempts = row.Int(8);
                              l.levelMaxRuinsQuantity = row.Int(9);
                              l.roomMinRuinsQuantity = row.Int(10);
                              l.roomMaxRuinsQuantity = row.Int(11);
                              l.playerStage = row.Int(12);
                              l.ruins = WeightedEntries<AppearRuins>(row.Text(13));
                              l.monsters = WeightedEntries<AppearMonster>(row.Text(14));
                              l.bosses = WeightedEntries<AppearBoss>(row.Text(15));
                              l.exitNeedClearMonsterQuantity = row.Int(16);
                              // Sits one past the 17 required columns, so a row may leave it out
                              // and get an empty path.
                              l.combatBgPath = row.Text(17);
                              for (auto& m : maps) {
                                  // The first map with the code takes the stage, so a second map
                                  // with the same code would stay without stages. The stage is
                                  // moved only on a match, right before the return, which leaves
                                  // its map code readable for the warning below.
                                  if (m.code == l.mapCode) {
                                      m.mapLevelDetails.push_back(std::move(l));
                                      return;
                                  }
                              }
                              engine::Log::WarningF("地图关卡配置表 第 {0} 行 所属地图 {1} 不存在，跳过: {2}",
                                                    line.number, l.mapCode, line.text);
                          });
    return maps;
}

// ---- monsters --------------------------------------------------------------------------------

std::vector<MonsterDetails> BuildMonsterConfig::ParseMonsterConfig(std::string_view csv) {
    return ParseQuotedTable<MonsterDetails>(
        csv, "怪物配置表", 13, [](const Row& row, const Line&, std::vector<MonsterDetails>& out) {
            MonsterDetails m;
            m.code = row.Int(0);
            m.name = row.Text(1);
            m.desc = row.Text(2);
            m.monsterType = row.Enum<MonsterType>(3);
            m.scale = row.Float(4);
            m.atkRange = row.Float(5);
            m.atk = row.Int(6);
            m.atkSpeed = row.Float(7);
            m.hp = row.Int(8);
            m.attackType = row.Enum<MonsterAttackType>(9);
            m.sanReward = row.Int(10);
            m.hpReward = row.Int(11);
            m.sanProbability = row.Float(12);
            // Thirteen columns are enough; the box list and the two paths after them read as empty
            // when absent.
            m.boxs = WeightedEntries<AppearRuins>(row.Text(13));
            m.prefabPath = row.Text(14);
            m.combatPrefabPath = row.Text(15);
            out.push_back(std::move(m));
        });
}

// ---- sacrifice tasks -------------------------------------------------------------------------

std::vector<TaskDetails> BuildTaskConfig::ParseTaskConfig(std::string_view csv) {
    return ParseQuotedTable<TaskDetails>(
        csv, "任务配置表", 6, [](const Row& row, const Line&, std::vector<TaskDetails>& out) {
            TaskDetails t;
            t.code = row.Int(0);
            t.level = row.Int(1);
            t.playerLevel = row.Int(2);
            t.sealRewardValue = row.Int(3);
            t.sanRewardValue = row.Int(4);
            std::string conditions = row.Text(5);
            // Same pair syntax as the reward lists; numbering only once the row has parsed.
            for (const auto& item : BuildRewardConfig::ParseConditionGroupStr(conditions))
                t.taskConditionDetails.push_back(TaskConditionDetails{0, item.id, item.quantity});
            // Numbers run on from one task to the next: if the first task has two conditions, they
            // get 1 and 2, and the next task starts at 3. A row that throws earlier uses up no
            // numbers.
            for (auto& c : t.taskConditionDetails) c.conditionId = globalDetailIdCounter++;
            out.push_back(std::move(t));
        });
}

// ---- dialogue --------------------------------------------------------------------------------

int BuildDialogueConfig::ParseId(std::string_view value) {
    // NONE in any case, a blank cell and unreadable text all become 0, which CheckReferences takes
    // as having no neighbour. It does not throw, so a mistyped id loses the link but keeps the
    // dialogue line.
    std::string t = Trim(value);
    if (EqualsIgnoreAsciiCase(t, "NONE")) return 0;
    int id = 0;
    return TryParseInt(t, id) ? id : 0;
}

std::vector<DialogueNode> BuildDialogueConfig::ParseDialogueConfig(std::string_view csv) {
    return ParseQuotedTable<DialogueNode>(csv, "对话配置表", 5,
                                          [](const Row& row, const Line&, std::vector<DialogueNode>& out) {
                                              DialogueNode n;
                                              n.id = row.Int(0);
                                              n.text = UnescapeText(row.Text(1));
                                              n.preId = ParseId(row.Text(2));
                                              n.nextId = ParseId(row.Text(3));
                                              n.actorType = row.Enum<DialogueActorType>(4);
                                              // The actor's name and portrait are optional columns
                                              // and read as empty text when the row ends after the
                                              // actor type.
                                              n.actorName = row.Text(5);
                                              n.portrait = row.Text(6);
                                              out.push_back(std::move(n));
                                          });
}

// ---- booth areas -----------------------------------------------------------------------------

std::vector<BoothAreaDetails> BuildBoothConfig::ParseBoothConfig(std::string_view csv) {
    return ParseQuotedTable<BoothAreaDetails>(
        csv, "展区配置表", 3, [](const Row& row, const Line&, std::vector<BoothAreaDetails>& out) {
            // None of the three columns has a fallback, so a blank cell in one of them drops the
            // row. The area may be given by its name or its number.
            BoothAreaDetails b;
            b.index = row.Int(0);
            b.boothArea = row.Enum<BoothArea>(1);
            b.unlockCoins = row.Int(2);
            out.push_back(b);
        });
}

// ---- the whole folder ------------------------------------------------------------------------

namespace TableImport {

namespace {

std::optional<std::string> ReadSource(const std::filesystem::path& dir, const char* name) {
    auto path = dir / name;
    // Tested separately so that the log tells a missing file from one that cannot be read. Both
    // cases return nullopt, and the caller leaves that table empty and goes on with the others.
    if (!engine::files::Exists(path)) {
        engine::Log::ErrorF("配置表文件缺失: {0}", path.string());
        return std::nullopt;
    }
    std::string err;
    auto text = engine::files::ReadText(path, &err);
    if (!text) engine::Log::ErrorF("配置表文件读取失败: {0} {1}", path.string(), err);
    return text;
}

}  // namespace

void ImportAll(const std::filesystem::path& csvDir, ConfigManager& out) {
    // Starting from a new object means that a table whose source cannot be read ends up empty and
    // does not keep rows from an earlier import.
    out = ConfigManager{};
    // Restarted so that importing the same sources again gives the same condition ids.
    BuildTaskConfig::globalDetailIdCounter = 1;
    if (auto t = ReadSource(csvDir, SourceFiles::ruins))
        out.BoxConfigs.list = BuildRuinsConfig::ParseRuinsConfig(*t);
    if (auto t = ReadSource(csvDir, SourceFiles::item)) {
        BuildItemConfig b;
        b.file = *t;
        // Items are imported even without the prop table, but then no prop details are attached to
        // them.
        if (auto p = ReadSource(csvDir, SourceFiles::prop)) {
            b.propFile = *p;
            b.hasPropFile = true;
        }
        out.ItemConfigs.list = b.ParseItemConfig();
    }
    if (auto t = ReadSource(csvDir, SourceFiles::map)) {
        BuildMapConfig b;
        b.mapFile = *t;
        // Without the stage table the maps are still imported, each with no stages, and
        // CheckReferences reports them.
        if (auto s = ReadSource(csvDir, SourceFiles::mapLevel)) b.stageFile = *s;
        out.MapConfigs.list = b.ParseMapConfig();
    }
    if (auto t = ReadSource(csvDir, SourceFiles::player))
        out.PlayerConfigs.list = BuildPlayerConfig::ParsePlayerConfig(*t);
    if (auto t = ReadSource(csvDir, SourceFiles::task))
        out.TaskConfigs.list = BuildTaskConfig::ParseTaskConfig(*t);
    if (auto t = ReadSource(csvDir, SourceFiles::booth))
        out.boothConfig.list = BuildBoothConfig::ParseBoothConfig(*t);
    if (auto t = ReadSource(csvDir, SourceFiles::curator))
        out.curatorConfigs.list = BuildCuratorConfig::ParseCuratorConfig(*t);
    if (auto t = ReadSource(csvDir, SourceFiles::monster))
        out.monsterConfigs.list = BuildMonsterConfig::ParseMonsterConfig(*t);
    if (auto t = ReadSource(csvDir, SourceFiles::affix))
        out.affixConfigs.list = BuildAffixConfig::ParseAffixConfig(*t);
    if (auto t = ReadSource(csvDir, SourceFiles::reward))
        out.rewardConfigs.list = BuildRewardConfig::ParseRewardConfig(*t);
    if (auto t = ReadSource(csvDir, SourceFiles::dialogue))
        out.dialogueConfig.list = BuildDialogueConfig::ParseDialogueConfig(*t);
}

bool WriteAll(const ConfigManager& t, const std::filesystem::path& outDir, std::string* error) {
    std::error_code ec;
    // The error code keeps this call from throwing and is not examined. If the folder cannot be
    // made, the writes below fail and report it.
    std::filesystem::create_directories(outDir, ec);
    bool ok = true;
    // A failed write does not stop the ones after it, so one call names all the files that could
    // not be written. Messages are added after any text already in error, which may be null if the
    // caller wants only the result.
    auto write = [&](const char* name, const auto& table) {
        std::string err;
        // Compact: the game reads these at every start.
        if (!engine::files::WriteText(outDir / name, engine::json::Dump(table, false), &err)) {
            ok = false;
            if (error) *error += fmt::format("{0}: {1}\n", (outDir / name).string(), err);
        }
    };
    write(ConfigManager::kBoxFile, t.BoxConfigs);
    write(ConfigManager::kItemFile, t.ItemConfigs);
    write(ConfigManager::kMapFile, t.MapConfigs);
    write(ConfigManager::kPlayerFile, t.PlayerConfigs);
    write(ConfigManager::kTaskFile, t.TaskConfigs);
    write(ConfigManager::kBoothFile, t.boothConfig);
    write(ConfigManager::kCuratorFile, t.curatorConfigs);
    write(ConfigManager::kMonsterFile, t.monsterConfigs);
    write(ConfigManager::kAffixFile, t.affixConfigs);
    write(ConfigManager::kRewardFile, t.rewardConfigs);
    write(ConfigManager::kDialogueFile, t.dialogueConfig);
    return ok;
}

// Looks only at the imported tables, changes nothing and goes on after each finding. An empty
// result means that none of these checks found a problem.
std::vector<std::string> CheckReferences(const ConfigManager& t) {
    std::vector<std::string> problems;
    auto report = [&](std::string msg) { problems.push_back(std::move(msg)); };

    // The key function is needed because the tables keep their number in differently named fields.
    // Each repeat after the first is reported, so the codes 5, 5, 5 give two messages.
    auto duplicates = [&](const char* table, const auto& list, auto key) {
        std::set<int> seen;
        for (const auto& row : list)
            if (!seen.insert(key(row)).second) report(fmt::format("{0}: 重复的编号 {1}", table, key(row)));
    };
    duplicates("物品配置表", t.ItemConfigs.list, [](const ItemDetails& r) { return r.code; });
    duplicates("遗迹配置表", t.BoxConfigs.list, [](const BoxDetails& r) { return r.code; });
    duplicates("地图配置表", t.MapConfigs.list, [](const MapDetails& r) { return r.code; });
    duplicates("怪物配置表", t.monsterConfigs.list, [](const MonsterDetails& r) { return r.code; });
    duplicates("词条配置表", t.affixConfigs.list, [](const AffixDetails& r) { return r.id; });
    duplicates("任务配置表", t.TaskConfigs.list, [](const TaskDetails& r) { return r.code; });
    duplicates("奖励配置表", t.rewardConfigs.list, [](const RewardDetails& r) { return r.id; });
    duplicates("对话配置表", t.dialogueConfig.list, [](const DialogueNode& r) { return r.id; });
    duplicates("展区配置表", t.boothConfig.list, [](const BoothAreaDetails& r) { return r.index; });
    // Stage codes have to be unique only within their own map. The formatted table name is a
    // temporary that lives until the call ends, which is long enough because the helper does not
    // keep the pointer.
    for (const auto& m : t.MapConfigs.list)
        duplicates(fmt::format("地图 {0} 的关卡", m.code).c_str(), m.mapLevelDetails,
                   [](const MapLevelDetails& r) { return r.code; });

    // The codes are collected once, so each reference below is a set lookup and not a walk through
    // another table.
    std::set<int> items, boxes, monsters, affixes, maps, nodes;
    for (const auto& r : t.ItemConfigs.list) items.insert(r.code);
    for (const auto& r : t.BoxConfigs.list) boxes.insert(r.code);
    for (const auto& r : t.monsterConfigs.list) monsters.insert(r.code);
    for (const auto& r : t.affixConfigs.list) affixes.insert(r.id);
    for (const auto& r : t.MapConfigs.list) maps.insert(r.code);
    for (const auto& r : t.dialogueConfig.list) nodes.insert(r.id);

    for (const auto& b : t.BoxConfigs.list)
        for (const auto& e : b.items)
            if (!items.count(e.code)) report(fmt::format("遗迹 {0} 的掉落物品 {1} 不存在", b.code, e.code));
    for (const auto& i : t.ItemConfigs.list) {
        for (const auto& e : i.affixs)
            if (!affixes.count(e.code)) report(fmt::format("物品 {0} 的词条 {1} 不存在", i.code, e.code));
        // Details are joined by code during the import, so a prop whose details carry a different
        // code had no match.
        if (i.itemType == ItemType::道具 && i.propDetails.code != i.code)
            report(fmt::format("道具 {0} 没有道具功能", i.code));
        if (i.authenticate && i.affixs.empty()) report(fmt::format("物品 {0} 可鉴定但词条池为空", i.code));
    }
    for (const auto& m : t.MapConfigs.list) {
        if (m.mapLevelDetails.empty()) report(fmt::format("地图 {0} 没有关卡", m.code));
        for (const auto& l : m.mapLevelDetails) {
            for (const auto& e : l.ruins)
                if (!boxes.count(e.code))
                    report(fmt::format("地图 {0} 关卡 {1} 的遗迹 {2} 不存在", m.code, l.code, e.code));
            for (const auto& e : l.monsters)
                if (!monsters.count(e.code))
                    report(fmt::format("地图 {0} 关卡 {1} 的怪物 {2} 不存在", m.code, l.code, e.code));
            for (const auto& e : l.bosses) {
                // The record itself is needed here, and not only its code, because a boss entry
                // must also have the boss type.
                const MonsterDetails* boss = t.monsterConfigs.GetMonsterDetailsByCode(e.code);
                if (!boss)
                    report(fmt::format("地图 {0} 关卡 {1} 的首领 {2} 不存在", m.code, l.code, e.code));
                else if (boss->monsterType != MonsterType::Boss)
                    report(fmt::format("地图 {0} 关卡 {1} 的首领 {2} 不是首领怪物", m.code, l.code, e.code));
            }
        }
    }
    for (const auto& m : t.monsterConfigs.list)
        for (const auto& e : m.boxs)
            if (!boxes.count(e.code)) report(fmt::format("怪物 {0} 掉落的遗迹 {1} 不存在", m.code, e.code));
    // The map id matters only for this effect. A blank map cell was read as 0, so it is reported
    // here unless some map has the code 0.
    for (const auto& a : t.affixConfigs.list)
        if (a.affixEffect == AffixEffect::PurifyMap && !maps.count(a.mapId))
            report(fmt::format("词条 {0} 净化的地图 {1} 不存在", a.id, a.mapId));
    for (const auto& task : t.TaskConfigs.list) {
        // Starts empty for each task, so two tasks may ask for the same item, while one task
        // listing 12:1;12:2 is reported.
        std::set<int> asked;
        for (const auto& c : task.taskConditionDetails) {
            if (!items.count(c.code))
                report(fmt::format("任务 {0} 需要的物品 {1} 不存在", task.code, c.code));
            if (!asked.insert(c.code).second)
                report(fmt::format("任务 {0} 的条件重复要求物品 {1}", task.code, c.code));
        }
        // Malformed pairs were already dropped by the import, so a typing error can also bring a
        // task below two.
        if (task.taskConditionDetails.size() < 2) report(fmt::format("任务 {0} 的条件少于两条", task.code));
    }
    for (const auto& r : t.rewardConfigs.list)
        for (const auto& e : r.systemRewardItems)
            if (!items.count(e.id)) report(fmt::format("奖励 {0} 的物品 {1} 不存在", r.id, e.id));
    for (const auto& n : t.dialogueConfig.list) {
        // Here 0 means that no line follows, so it is not looked up.
        if (n.nextId != 0 && !nodes.count(n.nextId))
            report(fmt::format("对话 {0} 的下一句 {1} 不存在", n.id, n.nextId));
        if (n.preId != 0 && !nodes.count(n.preId))
            report(fmt::format("对话 {0} 的上一句 {1} 不存在", n.id, n.preId));
    }
    // An empty table is passed over, or each start node would be reported as missing.
    if (!t.dialogueConfig.list.empty())
        for (int start : kDialogueStartNodes)
            if (!nodes.count(start)) report(fmt::format("对话起始节点 {0} 不存在", start));
    if (t.PlayerConfigs.list.empty()) report("馆主等级表为空");
    // Starts at the second row because each row is compared with the one before it; equal values
    // pass. The number counts imported rows from 1 without the header, so index 1 is reported as
    // row 2.
    for (size_t i = 1; i < t.PlayerConfigs.list.size(); ++i)
        if (t.PlayerConfigs.list[i].survivalDays < t.PlayerConfigs.list[i - 1].survivalDays)
            report(fmt::format("馆主等级表第 {0} 行的存活天数小于上一行", i + 1));
    return problems;
}

std::vector<std::string> CheckWeightedLists(const std::filesystem::path& csvDir) {
    struct ListColumns {
        const char* file;
        std::vector<size_t> columns;
    };
    // These zero-based positions must follow the ones the parsers read: 14 in ParseRuinsConfig, 16
    // in ParseItemConfig, 13 to 15 for the stages in ParseMapConfig and 13 in ParseMonsterConfig.
    // A column moved there has to be moved here too.
    const ListColumns lists[] = {{SourceFiles::ruins, {14}},
                                 {SourceFiles::item, {16}},
                                 {SourceFiles::mapLevel, {13, 14, 15}},
                                 {SourceFiles::monster, {13}}};
    std::vector<std::string> problems;
    for (const auto& list : lists) {
        auto text = engine::files::ReadText(csvDir / list.file);
        if (!text) continue;  // a missing file is reported by the import itself
        auto lines = SplitLines(*text);
        for (size_t li = 1; li < lines.size(); ++li) {
            auto fields = SplitQuoted(lines[li].text);
            for (size_t col : list.columns) {
                // A row may end before its list column, which the import reads as an empty list.
                // Blank lines have a single field and are passed over here as well.
                if (col >= fields.size()) continue;
                ForEachWeightedPart(fields[col], [&](const std::string& part, bool ok, int, int weight) {
                    // Stricter than the import: ParseWeightedList keeps a part whose weight is
                    // below 0, while this check reports it. A weight of 0 passes.
                    if (ok && weight >= 0) return;
                    problems.push_back(fmt::format("{0} 第 {1} 行 第 {2} 列: 无法识别的权重项 “{3}”",
                                                   list.file, lines[li].number, col + 1, part));
                });
            }
        }
    }
    return problems;
}

}  // namespace TableImport

namespace {
// The hook is registered while the program's statics are initialised, and the variable exists only
// to make that call. Without the hook, condition ids would run on after the game's state is reset.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { BuildTaskConfig::globalDetailIdCounter = 1; });
}  // namespace
