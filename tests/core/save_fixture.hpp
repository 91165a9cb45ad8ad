#pragma once
// A save store on a fresh directory of its own, with a one-row level table, bound to GameData.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/config_test_support.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

class SaveStoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ResetAll();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::path(SEAL_BINARY_DIR) / "test-tmp" / "core" / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::files::SetDataDir(dir);
        ConfigManager::Instance().PlayerConfigs.list = {config_test::StarterLevel()};
        store = std::make_unique<SaveStore>(dir);
        GameData::Bind(store.get());
    }
    void TearDown() override {
        engine::ResetAll();
        store.reset();
    }

    // A second store on the same directory, as the next start of the game would see it.
    void Reopen() {
        store = std::make_unique<SaveStore>(dir);
        GameData::Bind(store.get());
    }

    void WriteSave(const std::string& text) {
        ASSERT_TRUE(engine::files::WriteText(store->SavePath(), text));
    }
    std::string ReadSave() { return engine::files::ReadText(store->SavePath()).value_or("<missing>"); }

    std::filesystem::path dir;
    std::unique_ptr<SaveStore> store;
    engine::LogCapture log;
};
