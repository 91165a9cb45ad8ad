// A save interrupted at any moment (the process killed outright) leaves the old file or the new
// one, never a mix or a torn file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "save_fixture.hpp"

namespace {

using SaveKillTest = SaveStoreFixture;

// Two saves of very different sizes, so that a torn write could not pass for either.
void MakeSmall(SaveData& save) {
    save.museumInfo->collectedItemIds.clear();
    save.playerInfo->coin = 1;
}
void MakeLarge(SaveData& save) {
    save.museumInfo->collectedItemIds.assign(5000, 7);
    save.playerInfo->coin = 2;
}

TEST_F(SaveKillTest, KilledWhileSavingLeavesTheOldOrTheNewFile) {
    SaveData& save = store->CreateNewGame(false);
    MakeLarge(save);
    const std::string large = store->CurrentSaveText();
    MakeSmall(save);
    const std::string small = store->CurrentSaveText();
    ASSERT_TRUE(store->SaveCurrentGame());

    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::Log::SetConsole(false);
            for (int i = 0;; ++i) {
                if (i % 2)
                    MakeSmall(save);
                else
                    MakeLarge(save);
                store->SaveCurrentGame();
            }
        }
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::string text = ReadSave();
        ASSERT_TRUE(text == small || text == large) << "round " << round << ": " << text.size() << " bytes";
    }

    // The next start reads it as a save and clears what the killed writers left behind.
    Reopen();
    ASSERT_NE(store->LoadCurrentGame(), nullptr);
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
