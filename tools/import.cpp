// seal-museum-tool import: the authored CSV tables into the JSON tables the game loads.
//   import TABLE CSV [--props FILE | --levels FILE] [--strict]   one table as JSON on stdout
//   import --all DIR [--out OUTDIR] [--strict]                   every table of a folder
// Messages go to stderr. --strict fails on any warning or error and on codes that point nowhere.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/model/table_import.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "tool_command.hpp"

namespace {

// Turns CSV tables into JSON, either one table to stdout or a whole folder at once. RunImport
// sorts the arguments and hands over to RunOne or RunAll. Both hold a LogCapture while the parsers
// run, since parse problems are read back from the log and CountMessages is how --strict learns of
// them. The exit status is 2 for a usage mistake, 1 for a failed read, a failed write or a strict
// failure, and 0 otherwise.
int Usage() {
    std::fprintf(stderr,
                 "用法: seal-museum-tool import TABLE CSV [--props FILE | --levels FILE] [--strict]\n"
                 "      seal-museum-tool import --all DIR [--out OUTDIR] [--strict]\n"
                 "TABLE: ruins player curator reward item map monster affix task dialogue booth\n");
    return 2;
}

// Logs the reason for a failed read here, so callers only have to return 1. The test is for a
// missing result, not for missing content.
std::optional<std::string> ReadOrComplain(const std::string& path) {
    std::string err;
    auto text = engine::files::ReadText(path, &err);
    if (!text) engine::Log::ErrorF("无法读取 {0}: {1}", path, err);
    return text;
}

// Counts what the capture has seen up to this moment, so where it is called decides which messages
// are included. Every line above or below Info counts alike.
int CountMessages(const engine::LogCapture& capture) {
    int n = 0;
    for (const auto& line : capture.Lines())
        if (line.level != engine::LogLevel::Info) ++n;
    return n;
}

template <class List>
void PrintRows(const List& rows) {
    engine::Json j;
    engine::json::Write(j, rows);
    std::string text = j.dump(4, ' ', false, engine::Json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int RunOne(const std::string& table, const std::string& csvPath, const std::string& props,
           const std::string& levels, bool strict) {
    static const std::vector<std::string> known = {"ruins",   "player", "curator", "reward",   "item", "map",
                                                   "monster", "affix",  "task",    "dialogue", "booth"};
    // Refused before any file is opened, and it lets the last branch below stand for booth. A new
    // table needs both an entry here and a branch of its own ahead of that one.
    if (std::find(known.begin(), known.end(), table) == known.end()) {
        std::fprintf(stderr, "未知的表: %s\n", table.c_str());
        return Usage();
    }
    auto csv = ReadOrComplain(csvPath);
    if (!csv) return 1;
    // Must exist before the parser runs, or its warnings would be missed by the count at the end.
    engine::LogCapture capture;
    if (table == "ruins") {
        PrintRows(BuildRuinsConfig::ParseRuinsConfig(*csv));
    } else if (table == "player") {
        PrintRows(BuildPlayerConfig::ParsePlayerConfig(*csv));
    } else if (table == "curator") {
        PrintRows(BuildCuratorConfig::ParseCuratorConfig(*csv));
    } else if (table == "reward") {
        PrintRows(BuildRewardConfig::ParseRewardConfig(*csv));
    } else if (table == "item") {
        BuildItemConfig b;
        b.file = *csv;
        if (!props.empty()) {
            auto p = ReadOrComplain(props);
            if (!p) return 1;
            b.propFile = *p;
            b.hasPropFile = true;
        }
        PrintRows(b.ParseItemConfig());
    } else if (table == "map") {
        BuildMapConfig b;
        b.mapFile = *csv;
        if (!levels.empty()) {
            auto l = ReadOrComplain(levels);
            if (!l) return 1;
            b.stageFile = *l;
        }
        PrintRows(b.ParseMapConfig());
    } else if (table == "monster") {
        PrintRows(BuildMonsterConfig::ParseMonsterConfig(*csv));
    } else if (table == "affix") {
        PrintRows(BuildAffixConfig::ParseAffixConfig(*csv));
    } else if (table == "task") {
        PrintRows(BuildTaskConfig::ParseTaskConfig(*csv));
    } else if (table == "dialogue") {
        PrintRows(BuildDialogueConfig::ParseDialogueConfig(*csv));
    } else {  // booth; unknown names were turned away above
        PrintRows(BuildBoothConfig::ParseBoothConfig(*csv));
    }
    // The JSON is already on stdout by now, so a strict failure shows only in the exit status. For
    // example, two warnings give 1 with --strict and 0 without.
    return strict && CountMessages(capture) > 0 ? 1 : 0;
}

// Imports into a ConfigManager of its own, not the shared instance, then checks that one and
// writes it out if asked.
int RunAll(const std::string& dir, const std::string& outDir, bool strict) {
    engine::LogCapture capture;
    ConfigManager tables;
    TableImport::ImportAll(dir, tables);
    // Counted before the reference problems are logged as warnings below. Later, the capture would
    // hold them too and the summary would report them twice.
    int messages = CountMessages(capture);
    auto problems = TableImport::CheckReferences(tables);
    for (auto& p : TableImport::CheckWeightedLists(dir)) problems.push_back(std::move(p));
    for (const auto& p : problems) engine::Log::Warning("[引用检查] " + p);
    engine::Log::InfoF(
        "导入完成: 遗迹 {0}，物品 {1}，地图 {2}，怪物 {3}，词条 {4}，等级 {5}，称号 {6}，奖励 {7}，任务 "
        "{8}，对话 {9}，展区 "
        "{10}；消息 {11} 条，引用问题 {12} 个",
        tables.BoxConfigs.list.size(), tables.ItemConfigs.list.size(), tables.MapConfigs.list.size(),
        tables.monsterConfigs.list.size(), tables.affixConfigs.list.size(), tables.PlayerConfigs.list.size(),
        tables.curatorConfigs.list.size(), tables.rewardConfigs.list.size(), tables.TaskConfigs.list.size(),
        tables.dialogueConfig.list.size(), tables.boothConfig.list.size(), messages, problems.size());
    // Problems found so far don't stop the write: with --strict and one bad reference the tables
    // are still written and the status is 1. A failed write gives 1 even without --strict.
    if (!outDir.empty()) {
        std::string err;
        if (!TableImport::WriteAll(tables, outDir, &err)) {
            engine::Log::Error("配置表写入失败: " + err);
            return 1;
        }
    }
    if (strict && (messages > 0 || !problems.empty())) return 1;
    return 0;
}

int RunImport(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string props, levels, outDir, allDir;
    bool strict = false, all = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop doesn't
        // see it again. With "--out d item", i goes from 0 to 1 here and the loop carries on at
        // "item". Returns false if the option came last.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == "--strict")
            strict = true;
        else if (a == "--props") {
            if (!value(props)) return Usage();
        } else if (a == "--levels") {
            if (!value(levels)) return Usage();
        } else if (a == "--out") {
            if (!value(outDir)) return Usage();
        } else if (a == "--all") {
            all = true;
            if (!value(allDir)) return Usage();
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "未知选项: %s\n", a.c_str());
            return Usage();
        } else
            positional.push_back(a);
    }
    // The folder was taken as the value of --all, so anything left in positional is a mistake.
    if (all) return positional.empty() ? RunAll(allDir, outDir, strict) : Usage();
    if (positional.size() != 2) return Usage();
    return RunOne(positional[0], positional[1], props, levels, strict);
}

}  // namespace

// The command registry is a function-local static, so this works in whatever order the tool's
// files are initialised.
static ToolCommandRegistrar reg{"import", "把 CSV 配置表导入为游戏读取的 JSON 表", RunImport};
