// The shipped tables in content/tables import with no message and no dangling reference,
// and the game's start-up load reads back what the build wrote.
#include <gtest/gtest.h>

#include "core/model/table_import.hpp"
#include "engine/base/log.hpp"

namespace {
const std::filesystem::path kShipped = std::filesystem::path(SEAL_SOURCE_DIR) / "content/tables";
}

TEST(ShippedContent, ImportsStrictlyClean) {
    engine::LogCapture capture;
    ConfigManager tables;
    TableImport::ImportAll(kShipped, tables);
    std::vector<std::string> messages;
    for (const auto& l : capture.Lines())
        if (l.level != engine::LogLevel::Info) messages.push_back(l.text);
    for (const auto& p : TableImport::CheckReferences(tables)) messages.push_back("[引用检查] " + p);
    for (const auto& m : messages) ADD_FAILURE() << m;
    EXPECT_FALSE(tables.ItemConfigs.list.empty());
    EXPECT_FALSE(tables.MapConfigs.list.empty());
}

TEST(ShippedContent, BuiltTablesLoadLikeTheImport) {
    auto built = std::filesystem::path(SEAL_BINARY_DIR) / "content/tables";
    if (!std::filesystem::exists(built / ConfigManager::kItemFile))
        GTEST_SKIP() << "content not built: " << built;
    ConfigManager imported, loaded;
    {
        engine::LogCapture quiet;
        TableImport::ImportAll(kShipped, imported);
    }
    std::string error;
    ASSERT_TRUE(loaded.LoadFromDirectory(built, &error)) << error;
    EXPECT_EQ(engine::json::Dump(loaded.ItemConfigs), engine::json::Dump(imported.ItemConfigs));
    EXPECT_EQ(engine::json::Dump(loaded.MapConfigs), engine::json::Dump(imported.MapConfigs));
    EXPECT_EQ(engine::json::Dump(loaded.TaskConfigs), engine::json::Dump(imported.TaskConfigs));
    EXPECT_EQ(engine::json::Dump(loaded.dialogueConfig), engine::json::Dump(imported.dialogueConfig));
}
