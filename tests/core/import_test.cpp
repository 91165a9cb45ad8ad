// Importers of the authored tables: text rules, every parser, every message.
#include <gtest/gtest.h>

#include "config_test_support.hpp"
#include "core/model/table_import.hpp"
#include "engine/base/files.hpp"

using namespace config_test;
using engine::LogLevel;

namespace {
// Keeps warnings and errors together in the order logged. Tests use it to show that a parse was
// silent.
std::vector<std::string> AllMessages(const engine::LogCapture& capture) {
    std::vector<std::string> out;
    for (const auto& l : capture.Lines())
        if (l.level != LogLevel::Info) out.push_back(l.text);
    return out;
}
const char* kRuinsHeader =
    "code,boxName,level,description,minimumQuantity,maximumQuantity,playerLevelLimit,minimumSan,maximumSan,"
    "gazeProbability,justOnceInLevel,needPlayAdvertising,isFillInItems,prefabPath,items\n";
// Names 17 columns. The last one, affixs, may be left out of a row, as several rows below do with
// 16 fields.
const char* kItemHeader =
    "code,quality,itemName,description,sealLevel,itemType,isOverlay,boothType,price,interest,loadTime,width,"
    "height,minSealValue,maxSealValue,authenticate,affixs\n";
}  // namespace

// The text mixes all three line endings and starts with a byte order mark, which must not stick to
// the first field. The final line break does not open a sixth line.
TEST(CsvText, LinesBreakAtCrLfOrBothAndKeepTheirNumbers) {
    auto lines = TableImport::SplitLines("\xEF\xBB\xBFh\r\na\rb\n\nc\n");
    ASSERT_EQ(lines.size(), 5u);
    std::vector<std::string> texts;
    for (auto& l : lines) texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"h", "a", "b", "", "c"}));
    EXPECT_EQ(lines[4].number, 5);
    EXPECT_TRUE(TableImport::IsBlankLine(" \t"));
}

TEST(CsvText, QuotesProtectCommasAndAreDropped) {
    using V = std::vector<std::string>;
    EXPECT_EQ(TableImport::SplitQuoted(R"(a,"b,c", d)"), (V{"a", "b,c", " d"}));
    // Quotes may open and close anywhere in a field and simply disappear, which joins x, y and z.
    // The comma at the end still yields a last, empty field.
    EXPECT_EQ(TableImport::SplitQuoted(R"("x"y"z",)"), (V{"xyz", ""}));
    EXPECT_EQ(TableImport::SplitQuoted(R"(a,"b,c)"), (V{"a", "b,c"}));  // an unclosed quote runs to the end
    // The plain splitter gives quotes no meaning: the comma inside them cuts the field and the
    // quote characters stay in the two halves.
    EXPECT_EQ(TableImport::SplitPlain(R"(a,"b,c")"), (V{"a", "\"b", "c\""}));
    // The container parser's own splitter also trims each field, inside the quotes as well, but
    // leaves the space between the two characters.
    EXPECT_EQ(BuildRuinsConfig::SplitCsvLine(R"( 1 ," 破 箱 ",x)"), (V{"1", "破 箱", "x"}));
}

TEST(RuinsImport, ReadsEveryColumnOfAContainerRow) {
    engine::LogCapture capture;
    auto rows = BuildRuinsConfig::ParseRuinsConfig(
        std::string(kRuinsHeader) +
        R"(7, 古棺 ,3,沉睡之地,2,5,4,3,6,0.35,TRUE,false,True,Coffin,"1001:50, 1002:50")");
    ASSERT_EQ(rows.size(), 1u);
    const BoxDetails& b = rows[0];
    EXPECT_EQ(b.code, 7);
    EXPECT_EQ(b.boxName, "古棺");
    EXPECT_EQ(b.level, 3);
    // No column holds the quality; it is derived from the level, here 3.
    EXPECT_EQ(b.ruinsQuality, RuinsQuality::高级);
    EXPECT_EQ(b.description, "沉睡之地");
    EXPECT_EQ(b.minimumQuantity, 2);
    EXPECT_EQ(b.maximumQuantity, 5);
    EXPECT_EQ(b.playerLevelLimit, 4);
    EXPECT_EQ(b.minimumSan, 3);
    EXPECT_EQ(b.maximumSan, 6);
    EXPECT_DOUBLE_EQ(b.gazeProbability, 0.35);
    // The three flags are written as TRUE, false and True in the row, so the case of the letters
    // must not matter.
    EXPECT_TRUE(b.justOnceInLevel);
    EXPECT_FALSE(b.needPlayAdvertising);
    EXPECT_TRUE(b.isFillInItems);
    // The table holds only the short view name, and the parser puts the resource folder in front
    // of it.
    EXPECT_EQ(b.prefabPath, "Prefabs/GameInstance/Ruins/Coffin");
    EXPECT_EQ(b.items, (std::vector<AppearItems>{{1001, 50}, {1002, 50}}));
    // The grid size has no column either, so each container read from this table gets 8 by 6
    // cells.
    EXPECT_EQ(b.width, 8);
    EXPECT_EQ(b.height, 6);
    EXPECT_EQ(b.GetSanValueStr(2), "9-18");  // three levels below the safe one: triple cost
    // Level 9 is far past the limit of 4 and pays the plain range of 3 to 6. Further levels do not
    // push the cost below the table's values.
    EXPECT_EQ(b.GetSanValueStr(9), "3-6");
    EXPECT_TRUE(AllMessages(capture).empty());
}

TEST(RuinsImport, DropListsKeepOnlyCodeWeightPairs) {
    struct Case {
        const char* text;
        std::vector<AppearItems> expected;
    };
    // Stray characters are removed before the pair is read, so "*1001 : 5$0=" becomes 1001:50. A
    // part with two colons or a non-numeric weight is dropped, while a negative weight such as
    // 5:-1 is kept as a pair.
    const Case cases[] = {
        {"1001:50, 1002:50", {{1001, 50}, {1002, 50}}},        {"1001:50,abc,1003", {{1001, 50}}}, {"  ", {}},
        {"*1001 : 5$0=,,\"1002:7\"", {{1001, 50}, {1002, 7}}}, {"1:2:3,4:x,5:-1", {{5, -1}}},
    };
    engine::LogCapture capture;
    for (const auto& c : cases) EXPECT_EQ(BuildRuinsConfig::ParseDropItems(c.text), c.expected) << c.text;
    // Nothing is logged for a dropped part. CheckWeightedLists, tested at the end of the file, is
    // what reports such parts by line and column.
    EXPECT_TRUE(AllMessages(capture).empty());
}

// Two kinds of bad row are told apart. Too few fields give a warning, and a value that cannot be
// read gives an error naming its column, counted from 1. Either way only that row is lost and the
// parser goes on.
TEST(RuinsImport, ShortAndBadRowsAreSkippedWithTheirLineNumbers) {
    engine::LogCapture capture;
    auto rows = BuildRuinsConfig::ParseRuinsConfig(std::string(kRuinsHeader) +
                                                   "\n"
                                                   "1,a,2\r\n"
                                                   "x,箱,1,d,1,2,1,1,2,0.5,False,False,False,V,\n"
                                                   "2,箱,1,d,1,2,1,1,2,0.5,maybe,False,False,V,\n"
                                                   "3,箱,1,d,1,2,1,1,2,0.5,False,False,False\n"
                                                   "4,箱,1,d,1,2,1,1,2,,False,False,False,V\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, 3);  // thirteen fields: no view and no drops
    EXPECT_EQ(rows[0].prefabPath, "");
    EXPECT_TRUE(rows[0].items.empty());
    EXPECT_EQ(LinesAt(capture, LogLevel::Warning),
              std::vector<std::string>{"遗迹配置表 第 3 行 字段数量不足（至少需要13列），跳过: 1,a,2"});
    EXPECT_EQ(
        LinesAt(capture, LogLevel::Error),
        (std::vector<std::string>{"遗迹配置表 第 4 行 解析失败: 第 1 列 “x” 不是整数\n原始行: "
                                  "x,箱,1,d,1,2,1,1,2,0.5,False,False,False,V,",
                                  "遗迹配置表 第 5 行 解析失败: 第 11 列 “maybe” 不是 True/False\n原始行: "
                                  "2,箱,1,d,1,2,1,1,2,0.5,maybe,False,False,V,",
                                  "遗迹配置表 第 7 行 解析失败: 第 10 列 “” 不是小数\n原始行: "
                                  "4,箱,1,d,1,2,1,1,2,,False,False,False,V"}));
    EXPECT_TRUE(BuildRuinsConfig::ParseRuinsConfig("").empty());
}

TEST(RuinsImport, ViewColumnBecomesThePrefabPathWhenPresent) {
    struct Case {
        const char* tail;  // columns 13 and on
        const char* prefabPath;
        std::vector<AppearItems> items;
    };
    // The folder prefix depends on whether column 14 exists, not on whether it holds text. With
    // ",,1001:5" the column is there but empty, so the path is the bare folder; with no column at
    // all the path stays empty.
    const Case cases[] = {
        {"", "", {}},
        {",Coffin", "Prefabs/GameInstance/Ruins/Coffin", {}},
        {", Coffin ,1001:5", "Prefabs/GameInstance/Ruins/Coffin", {{1001, 5}}},
        {",,1001:5", "Prefabs/GameInstance/Ruins/", {{1001, 5}}},
    };
    for (const auto& c : cases) {
        auto rows = BuildRuinsConfig::ParseRuinsConfig(std::string(kRuinsHeader) +
                                                       "1,箱,1,d,1,2,1,1,2,0.5,False,False,False" + c.tail);
        ASSERT_EQ(rows.size(), 1u) << c.tail;
        EXPECT_EQ(rows[0].prefabPath, c.prefabPath) << c.tail;
        EXPECT_EQ(rows[0].items, c.items) << c.tail;
    }
}

TEST(PlayerImport, BackpackSizes) {
    struct Case {
        const char* text;
        int w, h;
        const char* error;
    };
    // The letter x in either case and the asterisk all separate width from height. Exactly two
    // numbers are accepted, so "6*4*2" fails as a whole instead of using its first two, and an
    // empty text has a message of its own.
    const Case cases[] = {
        {"6x4", 6, 4, nullptr},
        {"6*4", 6, 4, nullptr},
        {" 7X5 ", 7, 5, nullptr},
        {"6-4", 0, 0, "背包尺寸解析失败：6-4"},
        {"6*4*2", 0, 0, "背包尺寸解析失败：6*4*2"},
        {"", 0, 0, "背包尺寸为空！"},
    };
    for (const auto& c : cases) {
        engine::LogCapture capture;
        // Starting at -1 shows that a failed parse writes 0 to both outputs and does not leave the
        // caller's old values.
        int w = -1, h = -1;
        BuildPlayerConfig::ParseBackpackSize(c.text, w, h);
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
        auto errors = LinesAt(capture, LogLevel::Error);
        EXPECT_EQ(errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.text;
    }
}

TEST(PlayerImport, RowsAndTheirMessageCountsNonEmptyLines) {
    engine::LogCapture capture;
    auto rows = BuildPlayerConfig::ParsePlayerConfig(
        "code,Level,survivalDays,sanValue,inventorySize,propCapacity,hp,atk,atkSpeed\n"
        "\n"
        "1, 1 ,1,100,6*4,1,100,10,1.5\n"
        "\n"
        "2,二,4,120,6x5,2,130,14,1.4\n"
        "3,3,9,150,6-5,3,160,18\n"
        "4,4,14,180,\"7*5,3\",3,190,22,1.2\n");
    ASSERT_EQ(rows.size(), 1u);
    const PlayerDetails& p = rows[0];
    EXPECT_EQ(p.Level, 1);
    // Derived from the level, since the table has no column for it.
    EXPECT_EQ(p.playerLevelDes, PlayerLevelDes::凡人);
    EXPECT_EQ(p.survivalDays, 1);
    EXPECT_EQ(p.sanValue, 100);
    EXPECT_EQ(p.inventoryWidth, 6);
    EXPECT_EQ(p.inventoryHeight, 4);
    EXPECT_EQ(p.propCapacity, 1);
    EXPECT_EQ(p.hp, 100);
    EXPECT_EQ(p.atk, 10);
    EXPECT_FLOAT_EQ(p.atkSpeed, 1.5f);
    // A bad backpack size is logged without ending the row, so the parser continues and one row
    // can give two messages. Row 3 fails on its size and then on the missing ninth column.
    EXPECT_EQ(
        LinesAt(capture, LogLevel::Error),
        (std::vector<std::string>{
            "解析 CSV 第 3 行失败：第 2 列 “二” 不是整数  原始数据：2,二,4,120,6x5,2,130,14,1.4",
            "背包尺寸解析失败：6-5", "解析 CSV 第 4 行失败：缺少第 9 列  原始数据：3,3,9,150,6-5,3,160,18",
            // Every comma splits here, quotes or not.
            "背包尺寸解析失败：\"7*5",
            "解析 CSV 第 5 行失败：第 6 列 “3\"” 不是整数  原始数据：4,4,14,180,\"7*5,3\",3,190,22,1.2"}));
}

TEST(CuratorImport, ConditionTexts) {
    struct Case {
        const char* text;
        CuratorCondition expected;
        bool error;
    };
    using T = CuratorConditionType;
    // An operator with "=" must win over its one-character start: ">=5" read as ">" would leave
    // "=5" as the number. A bare number means equality, and "=" followed by a name compares with
    // another field. Text that cannot be read turns into None with value 0.
    const Case cases[] = {
        {"", {T::None, 0, ""}, false},
        {" none ", {T::None, 0, ""}, false},
        {"all", {T::All, 0, ""}, false},
        {" >= 10 ", {T::GreaterOrEqual, 10, ""}, false},
        {">=5", {T::GreaterOrEqual, 5, ""}, false},
        {"<=3", {T::LessOrEqual, 3, ""}, false},
        {">0", {T::Greater, 0, ""}, false},
        {"<7", {T::Less, 7, ""}, false},
        {"12", {T::EqualsValue, 12, ""}, false},
        {"=survivalDays", {T::EqualsField, 0, "survivalDays"}, false},
        {">=x", {T::None, 0, ""}, true},
        {"abc", {T::None, 0, ""}, true},
    };
    for (const auto& c : cases) {
        engine::LogCapture capture;
        EXPECT_EQ(CuratorCondition::Parse(c.text), c.expected) << c.text;
        // Checked in both directions, so valid conditions must also stay silent.
        EXPECT_EQ(capture.Contains(LogLevel::Error, "无法解析条件: "), c.error) << c.text;
    }
    engine::LogCapture capture;
    CuratorCondition::Parse(">=x");
    // The message shows the text in upper case, the form in which keywords such as none and all
    // are matched. The field name in "=survivalDays" nevertheless keeps its own case.
    EXPECT_EQ(LinesAt(capture, LogLevel::Error), std::vector<std::string>{"无法解析条件: >=X"});
}

TEST(CuratorImport, TitleRowsNumberTheirNamesAndReportBadRows) {
    engine::LogCapture capture;
    auto rows = BuildCuratorConfig::ParseCuratorConfig(
        "code,name,survivalDays,lyingCount,sTaskCount,comment\n"
        "1,无名馆主,NONE,NONE,NONE,他来过。\\n又走了。\n"
        "x,坏行,NONE,NONE,NONE,无\n"
        "\n"
        "3,躺平者,NONE,=survivalDays,ALL,一直躺着\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nameIndex, 0);
    // The table holds a backslash and an n as two characters, and the parser turns them into a
    // real line break. A raw break would end the row instead.
    EXPECT_EQ(rows[0].comment, "他来过。\n又走了。");
    EXPECT_EQ(rows[1].code, 3);
    // The name index counts accepted rows only. The row with code x failed, so the title with code
    // 3 gets index 1, not 2.
    EXPECT_EQ(rows[1].nameIndex, 1);
    EXPECT_EQ(rows[1].lyingCount.type, CuratorConditionType::EqualsField);
    EXPECT_EQ(rows[1].sTaskCount.type, CuratorConditionType::All);
    EXPECT_EQ(LinesAt(capture, LogLevel::Error),
              std::vector<std::string>{
                  "解析 CSV 第 3 行失败：第 1 列 “x” 不是整数 原始数据：x,坏行,NONE,NONE,NONE,无"});
}

TEST(RewardImport, ItemListsSkipMalformedEntriesWithAWarning) {
    engine::LogCapture capture;
    // Semicolons and commas both separate entries, even mixed in one text. An amount of 0 is
    // refused like a malformed entry, with a warning that quotes the entry and the whole text.
    auto items = BuildRewardConfig::ParseConditionGroupStr("2001:1;2002:3,2003:0");
    EXPECT_EQ(items, (std::vector<SystemRewardItem>{{2001, 1}, {2002, 3}}));
    EXPECT_EQ(LinesAt(capture, LogLevel::Warning),
              std::vector<std::string>{"物品需求格式错误 (期望 ID:数量): 2003:0 in '2001:1;2002:3,2003:0'"});
    capture.Clear();
    EXPECT_TRUE(BuildRewardConfig::ParseConditionGroupStr("").empty());
    // Spaces around either number are allowed, and the empty part between two semicolons is
    // skipped silently. Only x is worth a warning.
    EXPECT_EQ(BuildRewardConfig::ParseConditionGroupStr(" 5 : 2 ;;x"),
              (std::vector<SystemRewardItem>{{5, 2}}));
    EXPECT_EQ(LinesAt(capture, LogLevel::Warning),
              std::vector<std::string>{"物品需求格式错误 (期望 ID:数量): x in ' 5 : 2 ;;x'"});
    capture.Clear();
    // Only empty parts are dropped: a blank one is an entry of the wrong form.
    EXPECT_EQ(BuildRewardConfig::ParseConditionGroupStr("7:1, ,8:2"),
              (std::vector<SystemRewardItem>{{7, 1}, {8, 2}}));
    // The blank entry is trimmed before it is printed, which leaves two spaces in a row in the
    // message.
    EXPECT_EQ(LinesAt(capture, LogLevel::Warning),
              std::vector<std::string>{"物品需求格式错误 (期望 ID:数量):  in '7:1, ,8:2'"});
}

TEST(RewardImport, RewardRows) {
    auto rows = BuildRewardConfig::ParseRewardConfig(
        "id,name,systemRewardType,coin,content,systemRewardItems\n"
        "1,评价奖励,评价奖励,100,感谢\\n评价,\"1001:2,3001:1\"\n"
        "2,分享奖励,2,50,感谢分享,3001:1\n");
    ASSERT_EQ(rows.size(), 2u);
    // The type may be given by name, as here, or by number: the second row has 2 and becomes 分享奖励.
    EXPECT_EQ(rows[0].systemRewardType, SystemRewardType::评价奖励);
    EXPECT_EQ(rows[0].content, "感谢\n评价");
    EXPECT_EQ(rows[0].systemRewardItems, (std::vector<SystemRewardItem>{{1001, 2}, {3001, 1}}));
    EXPECT_EQ(rows[1].systemRewardType, SystemRewardType::分享奖励);
    EXPECT_EQ(rows[1].coin, 50);
}

TEST(ItemImport, PropFunctionTableMessages) {
    BuildItemConfig missing;
    {
        engine::LogCapture capture;
        // Without a function table the import still works. It warns once and returns an empty
        // result, leaving items without prop details.
        EXPECT_TRUE(missing.ParsePropFunctionTable().empty());
        EXPECT_EQ(LinesAt(capture, LogLevel::Warning),
                  std::vector<std::string>{"propFile（道具功能表）未赋值，将无法填充道具详情！"});
    }
    BuildItemConfig b;
    b.hasPropFile = true;
    b.propFile =
        "code,name,des,propType,propUseType,sanValue\n"
        "3001,香,旧描述,0,0,10\n"
        "3002,符,1,2\n"
        "3003,镜,镜子,九,0,0\n"
        "3001,香,新描述,0,1,25\n"
        "3004,符,替你去死,2,1,0\n";
    b.file = std::string(kItemHeader) + "3001,1,香,x,1,道具,false,NONE,1,0,0,1,1,0,0,false,\n";
    engine::LogCapture capture;
    auto props = b.ParsePropFunctionTable();
    // Of five rows, one is too short, one has an unreadable type and two share code 3001, which
    // leaves two entries. The size is checked first because looking up a missing key with [] would
    // add it.
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[3001].des, "新描述");  // the later line replaces the earlier one
    EXPECT_EQ(props[3001].sanValue, 25);
    EXPECT_EQ(props[3001].propUseType, PropUseType::被动使用);
    EXPECT_EQ(props[3004].propType, PropType::替死);
    EXPECT_EQ(LinesAt(capture, LogLevel::Error),
              (std::vector<std::string>{"道具功能表列数不足：3002,符,1,2",
                                        "解析道具功能表行失败：3003,镜,镜子,九,0,0\n第 4 列 “九” 不是整数"}));
    // The count is of distinct codes. Three rows were read well, but the repeated 3001 fills one
    // entry.
    EXPECT_EQ(LinesAt(capture, LogLevel::Info), std::vector<std::string>{"成功加载 2 条道具功能配置"});
    // Drops the messages of the direct call, so the check below sees only what the item import
    // logs.
    capture.Clear();
    auto items = b.ParseItemConfig();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].propDetails.des, "新描述");
    // The link between the two tables is checked in this direction as well: a function row for
    // 3004 that no item uses is reported, but does not stop the import.
    EXPECT_EQ(LinesAt(capture, LogLevel::Warning),
              std::vector<std::string>{"道具功能表 道具 3004 在物品配置表中不存在"});
}

TEST(ItemImport, ShapesSelectMatrixTypeAndTemplate) {
    struct Case {
        int w, h;
        MatrixType type;
    };
    // Width comes first, so 2x1 and 1x2 are different types. These nine shapes are the ones with a
    // type of their own.
    const Case cases[] = {{1, 1, MatrixType::类型1}, {2, 1, MatrixType::类型2}, {1, 2, MatrixType::类型3},
                          {3, 1, MatrixType::类型4}, {1, 3, MatrixType::类型5}, {2, 2, MatrixType::类型6},
                          {3, 2, MatrixType::类型7}, {2, 3, MatrixType::类型8}, {3, 3, MatrixType::类型9}};
    engine::LogCapture capture;
    for (const auto& c : cases) {
        EXPECT_EQ(BuildItemConfig::InferMatrixType(c.w, c.h, "物"), c.type) << c.w << "x" << c.h;
        // The template index equals the numeric value of the matrix type, so the order of the
        // template list and that of the enum have to stay in step.
        EXPECT_EQ(BuildItemConfig::GetPrefab(c.w, c.h, "物"), static_cast<int>(c.type)) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(AllMessages(capture).empty());
    // A shape outside the list falls back to the first type and to template 0. Each function logs
    // its own error, so one such item causes two messages.
    EXPECT_EQ(BuildItemConfig::InferMatrixType(4, 1, "长矛"), MatrixType::类型1);
    EXPECT_EQ(BuildItemConfig::GetPrefab(4, 1, "长矛"), 0);
    EXPECT_EQ(
        LinesAt(capture, LogLevel::Error),
        (std::vector<std::string>{"长矛获取类型未匹配的宽高 (4,1)", "长矛获取预制体未匹配的宽高 (4,1)"}));
}

TEST(ItemImport, ItemRowsWithPropsAffixesAndNamedEnumerations) {
    BuildItemConfig b;
    b.hasPropFile = true;
    b.propFile = "code,name,des,propType,propUseType,sanValue\n3001,香,恢复理智,0,0,20\n";
    b.file =
        std::string(kItemHeader) +
        "2001,神话物品,注视之眼,\"它在看你\\n一直在看\",9,展品,False,地面展柜,500,20,3,2,3,20,30,True,\"1:60,"
        " 2:40\"\n"
        "3001,1,安神香,香,1,1,true,3,15.5,0,0.5,1,1,0,0,false,\n"
        "3002,1,符纸,没有功能行的道具,1,道具,false,NONE,5,0,0.5,1,1,0,0,false,\n"
        "4001,5,坏品质,x,1,0,false,NONE,1,0,0,1,1,0,0,false,\n"
        "4002,0,长矛,x,1,0,false,NONE,1,0,0,4,1,0,0,false\n";
    engine::LogCapture capture;
    auto rows = b.ParseItemConfig();
    // Five rows go in and only 4001 is lost, because 5 is no valid quality. Item 4002 has an
    // unsupported shape but is kept with the fallback, and 3002 is kept although it has no
    // function row.
    ASSERT_EQ(rows.size(), 4u);
    const ItemDetails& eye = rows[0];
    EXPECT_EQ(eye.quality, ItemQuality::神话物品);
    EXPECT_EQ(eye.description, "它在看你\n一直在看");
    EXPECT_EQ(eye.itemType, ItemType::展品);
    EXPECT_EQ(eye.boothType, BoothType::地面展柜);
    EXPECT_FLOAT_EQ(eye.price, 500);
    EXPECT_FLOAT_EQ(eye.interest, 20);
    EXPECT_FLOAT_EQ(eye.loadTime, 3);
    // The size columns say 2 wide and 3 high. Swapped, they would give 类型7.
    EXPECT_EQ(eye.matrixType, MatrixType::类型8);
    EXPECT_EQ(eye.prefab, "Prefabs/Item/类型8");
    EXPECT_EQ(eye.minSealValue, 20);
    EXPECT_EQ(eye.maxSealValue, 30);
    EXPECT_TRUE(eye.authenticate);
    EXPECT_EQ(eye.affixs, (std::vector<AppearAffix>{{1, 60}, {2, 40}}));
    const ItemDetails& incense = rows[1];
    EXPECT_TRUE(incense.isOverlay);
    // The row gives the booth type as the number 3, which stands for NONE here.
    EXPECT_EQ(incense.boothType, BoothType::NONE);
    EXPECT_EQ(incense.propDetails.code, 3001);
    EXPECT_EQ(incense.propDetails.sanValue, 20);
    EXPECT_EQ(incense.propDetails.des, "恢复理智");
    EXPECT_EQ(rows[3].code, 4002);
    EXPECT_EQ(rows[3].matrixType, MatrixType::类型1);
    EXPECT_EQ(LinesAt(capture, LogLevel::Warning),
              std::vector<std::string>{"物品配置表 道具 3002（符纸）在道具功能表中没有对应行"});
    auto errors = LinesAt(capture, LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0],
              "物品配置表 第 5 行 解析失败: 第 2 列 “5” 不是有效的 ItemQuality\n原始行: "
              "4001,5,坏品质,x,1,0,false,NONE,1,0,0,1,1,0,0,false,");
    EXPECT_EQ(errors[1], "长矛获取类型未匹配的宽高 (4,1)");
}

TEST(ItemImport, ViewTemplatesAndBackgroundsComeFromTheImporter) {
    BuildItemConfig b;
    b.hasPropFile = true;
    b.propFile = "code,name,des,propType,propUseType,sanValue\n";
    // Marked names replace the default templates, so the result shows which index was picked: 3x2
    // is 类型7, whose value is 6, and therefore takes T6.
    for (size_t i = 0; i < b.itemPrefabs.size(); ++i) b.itemPrefabs[i] = "T" + std::to_string(i);
    // One background per quality, indexed by its numeric value, as the rows with qualities 0, 4
    // and 2 show.
    b.itemBgSprite = {"bg0", "bg1", "bg2", "bg3", "bg4"};
    b.file = std::string(kItemHeader) +
             "1,0,a,x,1,0,false,NONE,1,0,0,3,2,0,0,false\n"
             "2,4,b,x,1,0,false,NONE,1,0,0,1,3,0,0,false\n"
             "3,2,c,x,1,0,false,NONE,1,0,0,5,5,0,0,false\n";
    engine::LogCapture quiet;
    auto rows = b.ParseItemConfig();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].prefab, "T6");  // 3x2
    EXPECT_EQ(rows[0].bgSprite, "bg0");
    EXPECT_EQ(rows[1].prefab, "T4");  // 1x3
    EXPECT_EQ(rows[1].bgSprite, "bg4");
    EXPECT_EQ(rows[2].prefab, "T0");  // no such shape: the first template
    EXPECT_EQ(rows[2].bgSprite, "bg2");
    // A fresh importer has its own default templates. Index 8 holds 类型9 because indices start at 0
    // and the type names at 1.
    EXPECT_EQ(BuildItemConfig{}.itemPrefabs[8], "Prefabs/Item/类型9");
}

// Levels are attached by map code. The maps keep the order of the map file, so 101 comes first
// although the stage file starts with a level of 102. Within a map, levels keep the order of the
// stage file.
TEST(MapImport, LevelsJoinTheirMapsInFileOrder) {
    BuildMapConfig b;
    b.mapFile = "code,mapName,description,unlockPlayerlLevel\n101,旧宅,d,1\n102,深井,d,3\n";
    b.stageFile =
        "mapCode,code,createWidth,createHeight,exitQuantity,maxRooms,roomMinSize,roomMaxSize,roomAttempts,"
        "levelMaxRuinsQuantity,roomMinRuinsQuantity,roomMaxRuinsQuantity,playerStage,ruins,monsters,bosses,"
        "exitNeedClearMonsterQuantity,combatBgPath\n"
        "102,1,40,40,2,10,4,9,50,12,0,2,3,\"1:80,2:20\",9001:100,9002:100,4,Bg_Well\n"
        "101,1,30,30,1,8,4,8,40,10,0,2,1,1:100,,9002:1,3,Bg_House\n"
        "101,2,45,45,2,12,4,9,60,14,1,3,3,1:100,9001:50,9002:1,5,Bg_House\n"
        "999,1,30,30,1,8,4,8,40,10,0,2,1,1:100,,,3,Bg\n";
    engine::LogCapture capture;
    auto maps = b.ParseMapConfig();
    ASSERT_EQ(maps.size(), 2u);
    ASSERT_EQ(maps[0].mapLevelDetails.size(), 2u);
    EXPECT_EQ(maps[0].unlockPlayerlLevel, 1);
    const MapLevelDetails& l = maps[0].mapLevelDetails[1];
    EXPECT_EQ(l.code, 2);
    EXPECT_EQ(l.mapCode, 101);
    EXPECT_EQ(l.createWidth, 45);
    EXPECT_EQ(l.exitQuantity, 2);
    EXPECT_EQ(l.maxRooms, 12);
    EXPECT_EQ(l.roomMinSize, 4);
    EXPECT_EQ(l.roomMaxSize, 9);
    EXPECT_EQ(l.roomAttempts, 60);
    EXPECT_EQ(l.levelMaxRuinsQuantity, 14);
    EXPECT_EQ(l.roomMinRuinsQuantity, 1);
    EXPECT_EQ(l.roomMaxRuinsQuantity, 3);
    EXPECT_EQ(l.playerStage, 3);
    EXPECT_EQ(l.monsters, (std::vector<AppearMonster>{{9001, 50}}));
    EXPECT_EQ(l.bosses, (std::vector<AppearBoss>{{9002, 1}}));
    EXPECT_EQ(l.exitNeedClearMonsterQuantity, 5);
    EXPECT_EQ(l.combatBgPath, "Bg_House");
    // An empty spawn column means no entries and is not an error.
    EXPECT_TRUE(maps[0].mapLevelDetails[0].monsters.empty());
    EXPECT_EQ(maps[1].mapLevelDetails[0].ruins, (std::vector<AppearRuins>{{1, 80}, {2, 20}}));
    // A level whose map is unknown is skipped with a warning. It has nowhere to go, and no empty
    // map is made for it.
    EXPECT_EQ(LinesAt(capture, LogLevel::Warning),
              std::vector<std::string>{"地图关卡配置表 第 5 行 所属地图 999 不存在，跳过: "
                                       "999,1,30,30,1,8,4,8,40,10,0,2,1,1:100,,,3,Bg"});
}

TEST(MapImport, SetCodeAndWeightTouchesOnlyMapAndMonsterEntries) {
    AppearBoss boss;
    BuildMapConfig::SetCodeAndWeight(boss, 9, 3);
    EXPECT_EQ(boss, (AppearBoss{9, 3}));
    AppearRuins ruins;
    BuildMonsterConfig::SetCodeAndWeight(ruins, 4, 5);
    EXPECT_EQ(ruins, (AppearRuins{4, 5}));
    AppearItems item{1, 2};
    // The call compiles for a drop item too but leaves it as it was, so code that fills item
    // entries must not rely on this helper.
    BuildMapConfig::SetCodeAndWeight(item, 9, 3);
    EXPECT_EQ(item, (AppearItems{1, 2}));
}

TEST(MonsterImport, MonsterRows) {
    engine::LogCapture capture;
    auto rows = BuildMonsterConfig::ParseMonsterConfig(
        "code,name,desc,monsterType,scale,atkRange,atk,atkSpeed,hp,attackType,sanReward,hpReward,"
        "sanProbability,boxs,"
        "prefabPath,combatPrefabPath\n"
        "9001,游荡者,影子,Normal,1,2.5,3,1.5,20,Passive,5,3,0.5,\"1:70,2:30\",Wanderer,WandererCombat\n"
        "9002,看守,主人,2,1.5,3,8,2,120,1,20,10,1\n"
        "9003,残影,x,3,1,1,1,1,1,0,0,0,0\n");
    // The second row ends after 13 fields and is still accepted: the drop list and both prefab
    // paths are optional. The third is refused because 3 is no valid monster type.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].monsterType, MonsterType::Normal);
    EXPECT_FLOAT_EQ(rows[0].atkRange, 2.5f);
    EXPECT_EQ(rows[0].attackType, MonsterAttackType::Passive);
    EXPECT_FLOAT_EQ(rows[0].sanProbability, 0.5f);
    EXPECT_EQ(rows[0].boxs, (std::vector<AppearRuins>{{1, 70}, {2, 30}}));
    // Taken over as written, with no folder put in front, unlike the view name of a container.
    EXPECT_EQ(rows[0].combatPrefabPath, "WandererCombat");
    EXPECT_EQ(rows[1].monsterType, MonsterType::Boss);
    EXPECT_EQ(rows[1].attackType, MonsterAttackType::Active);
    EXPECT_EQ(rows[1].hp, 120);
    EXPECT_TRUE(rows[1].boxs.empty());
    ASSERT_EQ(LinesAt(capture, LogLevel::Error).size(), 1u);
    EXPECT_NE(LinesAt(capture, LogLevel::Error)[0].find("不是有效的 MonsterType"), std::string::npos);
}

TEST(AffixImport, AffixRows) {
    auto rows = BuildAffixConfig::ParseAffixConfig(
        "id,name,affixPolarity,affixEffect,minValue,maxValue,mapId\n"
        "1,锋利,Positive,Attack,1.5,4.5,\n"
        "2,净化,1,5,0,0,101\n"
        "3,贬值,Negative,ValueBonus,-0.3,-0.1\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].affixEffect, AffixEffect::Attack);
    EXPECT_FLOAT_EQ(rows[0].maxValue, 4.5f);
    // The map column is optional. Empty in the first row and missing in the third, it is read as
    // 0, meaning no map.
    EXPECT_EQ(rows[0].mapId, 0);
    EXPECT_EQ(rows[1].affixEffect, AffixEffect::PurifyMap);
    EXPECT_EQ(rows[1].mapId, 101);
    EXPECT_EQ(rows[2].affixPolarity, AffixPolarity::Negative);
    EXPECT_FLOAT_EQ(rows[2].minValue, -0.3f);
}

TEST(TaskImport, ConditionsAreNumberedAcrossTheWholeFile) {
    // The counter is static and keeps running from one parse to the next. Setting it to 1 makes
    // the expected numbers independent of tests that ran before.
    BuildTaskConfig::globalDetailIdCounter = 1;
    engine::LogCapture capture;
    auto rows = BuildTaskConfig::ParseTaskConfig(
        "code,level,playerLevel,sealRewardValue,sanRewardValue,conditions\n"
        "1,1,1,5,10,1001:2;1002:1;3001:1\n"
        "x,1,1,5,10,1001:2;1002:1\n"
        "2,2,1,8,15,\"1001:3, 1002:2,2001:1\"\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].taskConditionDetails,
              (std::vector<TaskConditionDetails>{{1, 1001, 2}, {2, 1002, 1}, {3, 3001, 1}}));
    // The bad row took no numbers.
    EXPECT_EQ(rows[1].taskConditionDetails,
              (std::vector<TaskConditionDetails>{{4, 1001, 3}, {5, 1002, 2}, {6, 2001, 1}}));
    EXPECT_EQ(rows[1].sealRewardValue, 8);
    EXPECT_EQ(rows[1].sanRewardValue, 15);
    // Holds the next free number: the two good rows used 1 to 6.
    EXPECT_EQ(BuildTaskConfig::globalDetailIdCounter, 7);
    EXPECT_EQ(LinesAt(capture, LogLevel::Error).size(), 1u);
}

TEST(DialogueImport, NodeReferencesAndRows) {
    struct Case {
        const char* text;
        int id;
    };
    // Zero stands for "no node", and text that is not a whole number gives the same result: "1.5"
    // is not cut down to 1. A mistyped reference therefore reads like the end of a dialogue.
    for (auto c : {Case{"NONE", 0}, Case{" none ", 0}, Case{"100102", 100102}, Case{" 7 ", 7}, Case{"abc", 0},
                   Case{"", 0}, Case{"1.5", 0}})
        EXPECT_EQ(BuildDialogueConfig::ParseId(c.text), c.id) << c.text;

    auto rows = BuildDialogueConfig::ParseDialogueConfig(
        "id,text,preId,nextId,actorType,actorName,portrait\n"
        "100101,\"你好, 馆长。\\n欢迎。\",NONE,100102,NPC,老馆长,old\n"
        "100102,嗯。,100101,none,2,我\n");
    ASSERT_EQ(rows.size(), 2u);
    // The quotes protect the comma in the spoken text, and the written escape becomes a line
    // break.
    EXPECT_EQ(rows[0].text, "你好, 馆长。\n欢迎。");
    EXPECT_EQ(rows[0].preId, 0);
    EXPECT_EQ(rows[0].nextId, 100102);
    EXPECT_EQ(rows[0].actorType, DialogueActorType::NPC);
    EXPECT_EQ(rows[0].portrait, "old");
    EXPECT_EQ(rows[1].actorType, DialogueActorType::Player);
    EXPECT_EQ(rows[1].nextId, 0);
    EXPECT_EQ(rows[1].portrait, "");
}

TEST(BoothImport, BoothRows) {
    auto rows =
        BuildBoothConfig::ParseBoothConfig("index,boothArea,unlockCoins\n0,左区域地面展馆,0\n3,2,1200\n");
    ASSERT_EQ(rows.size(), 2u);
    // The index comes from its column and not from the row's position, so gaps are allowed: the
    // second row is booth 3.
    EXPECT_EQ(rows[1].index, 3);
    EXPECT_EQ(rows[1].boothArea, BoothArea::左墙展柜);
    EXPECT_EQ(rows[1].unlockCoins, 1200);
}

// ---- a whole folder and the strict check ---------------------------------------------------

namespace {
const std::filesystem::path kMinTables =
    std::filesystem::path(SEAL_SOURCE_DIR) / "tests/core/data/tables_min";
}

TEST(ImportAll, SmallCompleteFolderImportsWithoutAnyMessage) {
    engine::LogCapture capture;
    ConfigManager tables;
    TableImport::ImportAll(kMinTables, tables);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(AllMessages(capture).empty()) << AllMessages(capture).front();
    EXPECT_TRUE(TableImport::CheckReferences(tables).empty()) << TableImport::CheckReferences(tables).front();
    EXPECT_EQ(tables.BoxConfigs.list.size(), 2u);
    EXPECT_EQ(tables.ItemConfigs.list.size(), 4u);
    EXPECT_EQ(tables.MapConfigs.list.at(0).mapLevelDetails.size(), 1u);
    EXPECT_EQ(tables.dialogueConfig.list.size(), 9u);
    EXPECT_EQ(tables.boothConfig.list.size(), 4u);
    // Shows that the folder import also joins the function table to the items, since this value
    // has no column in the item table.
    EXPECT_EQ(tables.ItemConfigs.GetItemDetailsByCode(3001)->propDetails.sanValue, 20);
}

TEST(ImportAll, MissingFilesAreErrors) {
    engine::LogCapture capture;
    ConfigManager tables;
    TableImport::ImportAll(std::filesystem::temp_directory_path() / "seal-no-such-tables", tables);
    // A missing file does not end the import. Each one gives its own error, so a wrong folder is
    // reported in full.
    EXPECT_EQ(capture.Count("配置表文件缺失: "), 11);
    EXPECT_TRUE(tables.ItemConfigs.list.empty());
}

TEST(ImportAll, StrictCheckNamesEveryDanglingReference) {
    // Imported once and then copied for each case, so a change made by one case cannot leak into
    // the next.
    ConfigManager base;
    {
        engine::LogCapture quiet;
        TableImport::ImportAll(kMinTables, base);
    }
    struct Case {
        const char* expected;
        void (*mutate)(ConfigManager&);
    };
    // Each change addresses rows by position, so the cases depend on the row order of the small
    // tables. For example, items[2] must be 2001 and items[3] must be 3001; reordering those files
    // means updating the indices here.
    const Case cases[] = {
        {"遗迹 1 的掉落物品 4040 不存在",
         [](ConfigManager& t) {
             t.BoxConfigs.list[0].items.push_back({4040, 1});
         }},
        {"地图 101 关卡 1 的遗迹 77 不存在",
         [](ConfigManager& t) {
             t.MapConfigs.list[0].mapLevelDetails[0].ruins.push_back({77, 1});
         }},
        {"地图 101 关卡 1 的怪物 66 不存在",
         [](ConfigManager& t) {
             t.MapConfigs.list[0].mapLevelDetails[0].monsters.push_back({66, 1});
         }},
        {"地图 101 关卡 1 的首领 55 不存在",
         [](ConfigManager& t) {
             t.MapConfigs.list[0].mapLevelDetails[0].bosses.push_back({55, 1});
         }},
        {"怪物 9001 掉落的遗迹 44 不存在",
         [](ConfigManager& t) {
             t.monsterConfigs.list[0].boxs.push_back({44, 1});
         }},
        {"物品 2001 的词条 33 不存在",
         [](ConfigManager& t) {
             t.ItemConfigs.list[2].affixs.push_back({33, 1});
         }},
        {"任务 1 需要的物品 22 不存在",
         [](ConfigManager& t) {
             t.TaskConfigs.list[0].taskConditionDetails.push_back({99, 22, 1});
         }},
        {"任务 1 的条件重复要求物品 1001",
         [](ConfigManager& t) {
             // Item 1001 exists and task 1 already asks for it, so the reference is valid and only
             // the repetition is reported.
             t.TaskConfigs.list[0].taskConditionDetails.push_back({99, 1001, 1});
         }},
        {"奖励 1 的物品 11 不存在",
         [](ConfigManager& t) {
             t.rewardConfigs.list[0].systemRewardItems.push_back({11, 1});
         }},
        {"对话 100101 的下一句 5 不存在", [](ConfigManager& t) { t.dialogueConfig.list[0].nextId = 5; }},
        {"对话起始节点 100304 不存在", [](ConfigManager& t) { t.dialogueConfig.list[6].id = 100399; }},
        {"词条 2 净化的地图 404 不存在", [](ConfigManager& t) { t.affixConfigs.list[1].mapId = 404; }},
        {"物品配置表: 重复的编号 1001",
         [](ConfigManager& t) { t.ItemConfigs.list.push_back(t.ItemConfigs.list[0]); }},
        {"道具 3001 没有道具功能",
         [](ConfigManager& t) { t.ItemConfigs.list[3].propDetails = PropDetails{}; }},
        {"物品 2001 可鉴定但词条池为空", [](ConfigManager& t) { t.ItemConfigs.list[2].affixs.clear(); }},
        {"地图 101 关卡 1 的首领 9001 不是首领怪物",
         [](ConfigManager& t) {
             // Monster 9001 exists but is an ordinary one. The list is replaced so that this is
             // the only boss entry, which separates the check of the kind from the check that the
             // monster exists.
             t.MapConfigs.list[0].mapLevelDetails[0].bosses = {{9001, 1}};
         }},
        {"馆主等级表第 2 行的存活天数小于上一行",
         [](ConfigManager& t) { t.PlayerConfigs.list[1].survivalDays = 0; }},
    };
    for (const auto& c : cases) {
        ConfigManager tables = base;
        c.mutate(tables);
        auto problems = TableImport::CheckReferences(tables);
        // The whole result is compared, so the fault must be named and must not set off a second
        // message from another check.
        EXPECT_EQ(problems, std::vector<std::string>{c.expected}) << c.expected;
    }
}

TEST(ImportAll, WeightedListPartsThatWouldVanishAreNamed) {
    EXPECT_TRUE(TableImport::CheckWeightedLists(kMinTables).empty());
    auto dir = std::filesystem::temp_directory_path() / "seal-weighted-lint-test";
    // Clears what an interrupted earlier run may have left, so the check reads only the file
    // written below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Only this table is written. The expected list has no entry for the others, so absent files
    // are passed over without a message here.
    ASSERT_TRUE(engine::files::WriteText(dir / "monster.csv",
                                         "header\n"
                                         "9001,a,b,1,1,2,3,1.5,20,0,5,3,0.5,\"1:100, 2;50 ,x\",P,C\n"
                                         "9002,a,b,1,1,2,3,1.5,20,0,5,3,0.5,3:-1\n"));
    // Line and column are counted from 1, the header included, and the list is column 14. The
    // valid 1:100 is not named, and the others are trimmed before they are quoted. The negative
    // weight 3:-1 is reported here although the drop list parser would keep such a pair.
    EXPECT_EQ(TableImport::CheckWeightedLists(dir),
              (std::vector<std::string>{"monster.csv 第 2 行 第 14 列: 无法识别的权重项 “2;50”",
                                        "monster.csv 第 2 行 第 14 列: 无法识别的权重项 “x”",
                                        "monster.csv 第 3 行 第 14 列: 无法识别的权重项 “3:-1”"}));
    std::filesystem::remove_all(dir);
}
