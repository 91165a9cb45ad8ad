#pragma once
// Importers of the authored tables: comma-separated text in, configuration rows out.
// An importer never stops at a bad row: the row is skipped with its message and the rest is read.
// The import runs at build time (seal-museum-tool import); the game only reads the result.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/model/config_manager.hpp"

namespace TableImport {

// Splits text into lines at CR, LF or CRLF. Each line keeps its 1-based number in the file.
struct Line {
    int number = 0;
    std::string text;
};
std::vector<Line> SplitLines(std::string_view text);
bool IsBlankLine(std::string_view line);
// Fields at commas; a double quote switches quoting on and off and is dropped. Not trimmed.
std::vector<std::string> SplitQuoted(std::string_view line);
// Fields at every comma, quotes kept as they are. Not trimmed.
std::vector<std::string> SplitPlain(std::string_view line);
std::string Trim(std::string_view s);
// "\n" written as two characters in a text becomes a line break.
std::string UnescapeText(std::string_view s);
// A weighted list "code:weight,...": blanks, '*', '$', '=' and quotes are removed first and
// parts of any other shape are skipped silently.
template <class Entry>
std::vector<Entry> ParseWeightedList(std::string_view s);

}  // namespace TableImport

// Container kinds.
class BuildRuinsConfig {
  public:
    std::string file;
    SO_BoxConfigs soConfig;

    static std::vector<BoxDetails> ParseRuinsConfig(std::string_view csv);
    static std::vector<std::string> SplitCsvLine(std::string_view line);  // quoted, trimmed
    static std::vector<AppearItems> ParseDropItems(std::string_view s);
    void Build() { soConfig.list = ParseRuinsConfig(file); }
};

// Curator levels.
class BuildPlayerConfig {
  public:
    std::string file;
    SO_PlayerConfigs soConfig;

    static std::vector<PlayerDetails> ParsePlayerConfig(std::string_view csv);
    // "W*H", "WxH" or "WXH"; on failure an error is logged and both are 0.
    static void ParseBackpackSize(std::string_view input, int& w, int& h);
    void Build() { soConfig.list = ParsePlayerConfig(file); }
};

// Successor titles.
class BuildCuratorConfig {
  public:
    std::string file;
    SO_CuratorConfigs soConfig;

    static std::vector<CuratorDetails> ParseCuratorConfig(std::string_view csv);
    void Build() { soConfig.list = ParseCuratorConfig(file); }
};

// System rewards.
class BuildRewardConfig {
  public:
    std::string file;
    SO_RewardConfigs soConfig;

    static std::vector<RewardDetails> ParseRewardConfig(std::string_view csv);
    // "id:quantity" entries in groups separated by ';', entries by ','.
    static std::vector<SystemRewardItem> ParseConditionGroupStr(std::string_view conditionGroupStr);
    static std::vector<std::string> SplitCSV(std::string_view line) { return TableImport::SplitQuoted(line); }
    void Build() { soConfig.list = ParseRewardConfig(file); }
};

// Item kinds, with the prop functions read first from their own file.
class BuildItemConfig {
  public:
    std::string file;
    std::string propFile;
    bool hasPropFile = false;  // false: the prop file was not given at all
    SO_ItemConfigs soConfig;
    // The nine view templates by shape (GetPrefab's index) and the backgrounds by quality.
    std::array<std::string, 9> itemPrefabs = DefaultItemPrefabs();
    std::array<std::string, 5> itemBgSprite = DefaultItemBgSprites();

    std::map<int, PropDetails> ParsePropFunctionTable() const;
    std::vector<ItemDetails> ParseItemConfig() const;
    static MatrixType InferMatrixType(int width, int height, const std::string& name);
    // Index 0..8 of the view template of the shape.
    static int GetPrefab(int width, int height, const std::string& name);
    static std::string PrefabPath(int templateIndex);
    static std::array<std::string, 9> DefaultItemPrefabs();
    static std::array<std::string, 5> DefaultItemBgSprites();
    static std::vector<std::string> SplitCSV(std::string_view line) { return TableImport::SplitQuoted(line); }
    void Build() { soConfig.list = ParseItemConfig(); }
};

// Maps with their levels from a second file.
class BuildMapConfig {
  public:
    std::string mapFile;
    std::string stageFile;
    SO_MapConfigs targetConfig;

    std::vector<MapDetails> ParseMapConfig() const;
    template <class M>
    static void SetCodeAndWeight(M& item, int code, int weight) {
        if constexpr (std::is_same_v<M, AppearRuins> || std::is_same_v<M, AppearMonster> ||
                      std::is_same_v<M, AppearBoss>) {
            item.code = code;
            item._weight = weight;
        }
    }
    static std::vector<std::string> SplitCSV(std::string_view line) { return TableImport::SplitQuoted(line); }
    void Build() { targetConfig.list = ParseMapConfig(); }
};

class BuildMonsterConfig {
  public:
    std::string monsterFile;
    SO_MonsterConfigs targetConfig;

    static std::vector<MonsterDetails> ParseMonsterConfig(std::string_view csv);
    template <class M>
    static void SetCodeAndWeight(M& item, int code, int weight) {
        BuildMapConfig::SetCodeAndWeight(item, code, weight);
    }
    static std::vector<std::string> SplitCSV(std::string_view line) { return TableImport::SplitQuoted(line); }
    void Build() { targetConfig.list = ParseMonsterConfig(monsterFile); }
};

class BuildAffixConfig {
  public:
    std::string file;
    SO_AffixConfigs soConfig;

    static std::vector<AffixDetails> ParseAffixConfig(std::string_view csv);
    void Build() { soConfig.list = ParseAffixConfig(file); }
};

// Sacrifice tasks. Conditions are numbered by one running counter for the whole process.
class BuildTaskConfig {
  public:
    std::string taskFile;
    SO_TaskConfigs targetConfig;

    static inline int globalDetailIdCounter = 1;
    static std::vector<TaskDetails> ParseTaskConfig(std::string_view csv);
    static std::vector<std::string> SplitCSV(std::string_view line) { return TableImport::SplitQuoted(line); }
    void Build() { targetConfig.list = ParseTaskConfig(taskFile); }
};

class BuildDialogueConfig {
  public:
    std::string dialogueFile;
    SO_DialogueConfig targetConfig;

    static std::vector<DialogueNode> ParseDialogueConfig(std::string_view csv);
    // "NONE" (any case) or anything that is not an integer gives 0.
    static int ParseId(std::string_view value);
    static std::vector<std::string> SplitCSV(std::string_view line) { return TableImport::SplitQuoted(line); }
    void Build() { targetConfig.list = ParseDialogueConfig(dialogueFile); }
};

class BuildBoothConfig {
  public:
    std::string file;
    SO_BoothConfig soConfig;

    static std::vector<BoothAreaDetails> ParseBoothConfig(std::string_view csv);
    void Build() { soConfig.list = ParseBoothConfig(file); }
};

namespace TableImport {

// The CSV files of a content folder, by table.
struct SourceFiles {
    static constexpr const char* ruins = "ruins.csv";
    static constexpr const char* item = "item.csv";
    static constexpr const char* prop = "prop.csv";
    static constexpr const char* affix = "affix.csv";
    static constexpr const char* map = "map.csv";
    static constexpr const char* mapLevel = "map_level.csv";
    static constexpr const char* monster = "monster.csv";
    static constexpr const char* player = "player.csv";
    static constexpr const char* curator = "curator.csv";
    static constexpr const char* reward = "reward.csv";
    static constexpr const char* task = "task.csv";
    static constexpr const char* dialogue = "dialogue.csv";
    static constexpr const char* booth = "booth.csv";
};

// Imports every table of the folder into out; a missing file is an error and leaves its table empty.
void ImportAll(const std::filesystem::path& csvDir, ConfigManager& out);
// Writes the tables as the JSON files ConfigManager::LoadFromDirectory reads.
bool WriteAll(const ConfigManager& tables, const std::filesystem::path& outDir, std::string* error = nullptr);
// Codes that point nowhere, repeated keys and missing start nodes: one message each.
std::vector<std::string> CheckReferences(const ConfigManager& tables);

// Weighted-list parts that the importers skip without a word ("1001;50", "abc"): one message
// each, so the strict check can catch an entry that silently vanished.
std::vector<std::string> CheckWeightedLists(const std::filesystem::path& csvDir);

// The dialogue start nodes the game looks up by trigger.
inline constexpr int kDialogueStartNodes[] = {100101, 100201, 100301, 100302, 100303, 100304, 100401, 100501};

}  // namespace TableImport
