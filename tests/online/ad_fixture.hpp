#pragma once
// A clean advert state over a data directory of its own: GameData, the event bus, the unlock
// lines, the privilege, the preferences and the wall clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/model/event_handler.hpp"
#include "core/model/utc_time.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/files.hpp"
#include "engine/base/prefs.hpp"
#include "engine/base/reset.hpp"
#include "engine/base/wall_clock.hpp"
#include "online/model/ad_unlock_system.hpp"
#include "online/model/privilege_manager.hpp"

// Counts raises of an event without a payload: event.Subscribe(&counter, &EventCounter::On).
struct EventCounter {
    int count = 0;
    void On() { ++count; }
};

class AdStateFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = engine::files::DataDir();
        dir_ = std::filesystem::temp_directory_path() /
               ("seal-ads-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        ResetState();
    }
    void TearDown() override {
        engine::ResetAll();
        engine::files::SetDataDir(previous_);
        std::filesystem::remove_all(dir_);
    }
    // The one reset, then the test's own data folder again (the reset forgets the folder).
    void ResetState() {
        engine::ResetAll();
        engine::files::SetDataDir(dir_);
    }
    // Stops the wall clock at `unixSeconds`.
    static void SetClock(std::int64_t unixSeconds) {
        engine::WallClock::Freeze(engine::WallClock::TimePoint(std::chrono::seconds(unixSeconds)));
    }
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::files::WriteText(dir_ / name, text));
    }
    std::string FileText(const std::string& name) {
        return engine::files::ReadText(dir_ / name).value_or("<missing>");
    }

    std::filesystem::path dir_, previous_;
};
