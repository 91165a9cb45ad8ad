// The shipped tables in content/tables import with no message and no dangling reference,
// and the game's start-up load reads back what the build wrote.
#include <gtest/gtest.h>

#include "core/model/table_import.hpp"
#include "engine/base/log.hpp"

namespace {
const std::filesystem::path kShipped = std::filesystem::path(SEAL_SOURCE_DIR) / "content/tables";
}

// Gathers everything that is not an Info message, then adds dangling references and weighted list
// parts that would vanish. Each finding becomes its own failure, so one run lists them all instead
// of stopping at the first.
TEST(ShippedContent, ImportsStrictlyClean) {
    engine::LogCapture capture;
    ConfigManager tables;
    TableImport::ImportAll(kShipped, tables);
    std::vector<std::string> messages;
    for (const auto& l : capture.Lines())
        if (l.level != engine::LogLevel::Info) messages.push_back(l.text);
    for (const auto& p : TableImport::CheckReferences(tables)) messages.push_back("[引用检查] " + p);
    for (const auto& p : TableImport::CheckWeightedLists(kShipped)) messages.push_back(p);
    for (const auto& m : messages) ADD_FAILURE() << m;
    // Guards against a pass on nothing: tables without rows could have no bad row or reference to
    // report.
    EXPECT_FALSE(tables.ItemConfigs.list.empty());
    EXPECT_FALSE(tables.MapConfigs.list.empty());
}

TEST(ShippedContent, BuiltTablesLoadLikeTheImport) {
    auto built = std::filesystem::path(SEAL_BINARY_DIR) / "content/tables";
    // The built tables come from a separate build step. When the item file is absent the test is
    // skipped, not failed.
    if (!std::filesystem::exists(built / ConfigManager::kItemFile))
        GTEST_SKIP() << "content not built: " << built;
    ConfigManager imported, loaded;
    {
        // Holds the import's log messages inside this block; the other test is the one that judges
        // them.
        engine::LogCapture quiet;
        TableImport::ImportAll(kShipped, imported);
    }
    std::string error;
    ASSERT_TRUE(loaded.LoadFromDirectory(built, &error)) << error;
    // Row by row, so a difference names its row instead of printing whole tables.
    auto same = [](const auto& a, const auto& b, const char* table) {
        // An ASSERT inside a lambda leaves only the lambda, so a mismatch in one table does not
        // stop the comparison of the next ones.
        ASSERT_EQ(a.list.size(), b.list.size()) << table << " (rebuild seal-content if the tables changed)";
        for (size_t i = 0; i < a.list.size(); ++i)
            ASSERT_EQ(engine::json::Dump(a.list[i], false), engine::json::Dump(b.list[i], false))
                << table << " row " << i;
    };
    same(loaded.ItemConfigs, imported.ItemConfigs, "item");
    same(loaded.BoxConfigs, imported.BoxConfigs, "ruins");
    same(loaded.MapConfigs, imported.MapConfigs, "map");
    same(loaded.monsterConfigs, imported.monsterConfigs, "monster");
    same(loaded.affixConfigs, imported.affixConfigs, "affix");
    same(loaded.TaskConfigs, imported.TaskConfigs, "task");
    same(loaded.dialogueConfig, imported.dialogueConfig, "dialogue");
}
