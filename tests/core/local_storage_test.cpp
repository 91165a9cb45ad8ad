// Side files in the data directory: records, texts, integers and the dialogue marks.
#include "core/model/local_storage.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/model/dialogue_save.hpp"
#include "engine/base/files.hpp"

namespace {

// Checks small side files from both ends: a test saves through LocalStorage or DialogueSave and
// reads the raw text, or writes raw text and loads it back. The fixture points the engine's data
// directory at a temporary folder for the length of one test, and the helpers and the code under
// test meet there. This record supplies the JSON cases; its member defaults matter, since loading
// a missing file has to return them.
struct UnlockRecord {
    int level = 3;
    std::string name = "start";
    std::vector<int> marks;
    SM_JSON_FIELDS(level, name, marks)
};

// The data directory is shared by the whole process, so set-up remembers the old one and tear-down
// puts it back before deleting the folder.
class SideStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = engine::files::DataDir();
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("seal-side-store-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        engine::files::SetDataDir(dir_);
    }
    void TearDown() override {
        engine::files::SetDataDir(previous_);
        std::filesystem::remove_all(dir_);
    }
    // A missing file reads as the marker text, which keeps it apart from a file that exists but is
    // empty.
    std::string FileText(const std::string& name) {
        return engine::files::ReadText(dir_ / name).value_or("<missing>");
    }
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::files::WriteText(dir_ / name, text));
    }

    std::filesystem::path dir_, previous_;
};

}  // namespace

TEST_F(SideStoreTest, PathIsTheFileNameInTheDataDirectory) {
    EXPECT_EQ(LocalStorage::GetPath("ad_unlock.json"), dir_ / "ad_unlock.json");
}

TEST_F(SideStoreTest, RecordRoundTripsAsIndentedJson) {
    UnlockRecord r;
    r.level = 7;
    r.marks = {1, 2};
    LocalStorage::Save(r, "ad_unlock.json");
    // The search includes the line break and the four spaces, so compact output or another indent
    // fails here even though it would load back.
    EXPECT_NE(FileText("ad_unlock.json").find("\n    \"level\": 7"), std::string::npos);
    auto back = LocalStorage::Load<UnlockRecord>("ad_unlock.json");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->level, 7);
    EXPECT_EQ(back->marks, (std::vector<int>{1, 2}));
}

TEST_F(SideStoreTest, AbsentRecordWritesNothing) {
    Write("ad_unlock.json", "{\"level\": 1}");
    // An empty optional must leave the file as it was, neither removed nor overwritten with null.
    LocalStorage::Save(std::optional<UnlockRecord>{}, "ad_unlock.json");
    EXPECT_EQ(FileText("ad_unlock.json"), "{\"level\": 1}");
}

TEST_F(SideStoreTest, LoadingAMissingFileGivesStartingValuesWithoutCreatingIt) {
    auto r = LocalStorage::Load<UnlockRecord>("taptap_entry.json");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->level, 3);
    EXPECT_EQ(r->name, "start");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "taptap_entry.json"));
}

// Unlike the missing file above, which yields a default record, a file that exists but holds zero
// bytes, a bare null or cut-off JSON yields no value.
TEST_F(SideStoreTest, EmptyOrDamagedFileGivesNothing) {
    Write("empty.json", "");
    EXPECT_FALSE(LocalStorage::Load<UnlockRecord>("empty.json").has_value());
    Write("null.json", "null");
    EXPECT_FALSE(LocalStorage::Load<UnlockRecord>("null.json").has_value());
    Write("broken.json", "{\"level\": 4,");
    engine::LogCapture capture;
    EXPECT_FALSE(LocalStorage::Load<UnlockRecord>("broken.json").has_value());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "broken.json"));
    EXPECT_EQ(FileText("broken.json"), "{\"level\": 4,");  // left for the player to recover
}

TEST_F(SideStoreTest, TextIsWrittenOnlyWhenNotEmpty) {
    EXPECT_EQ(LocalStorage::LoadString("note"), "");
    LocalStorage::SaveString("第一行\n第二行", "note");
    EXPECT_EQ(LocalStorage::LoadString("note"), "第一行\n第二行");
    // Saving an empty text is a no-op rather than a way to erase; Delete is what removes the file.
    LocalStorage::SaveString("", "note");
    EXPECT_EQ(LocalStorage::LoadString("note"), "第一行\n第二行");
    LocalStorage::Delete("note");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "note"));
    LocalStorage::Delete("note");  // deleting a missing file is fine
}

TEST_F(SideStoreTest, IntegersAreWrittenShortAndReadStrictly) {
    struct SaveCase {
        float value;
        const char* text;
    };
    // The value is a float despite the method's name: whole numbers lose the decimal point, while
    // 1.5 keeps its fraction, a form that LoadInt turns down in the cases below.
    for (auto c : {SaveCase{2.0f, "2"}, SaveCase{1.5f, "1.5"}, SaveCase{0.0f, "0"}, SaveCase{-3.0f, "-3"}}) {
        LocalStorage::SaveInt(c.value, "combatSpeedIndex");
        EXPECT_EQ(FileText("combatSpeedIndex"), c.text);
    }
    struct LoadCase {
        const char* text;
        int expected;
    };
    // The fallback 9 is no case's valid reading, so a 9 means the text was refused. Surrounding
    // white space and one leading plus pass; a fraction, trailing letters, a doubled sign or a
    // number beyond the range of int do not.
    for (auto c : {LoadCase{"2", 2}, LoadCase{"-1", -1}, LoadCase{"2.5", 9}, LoadCase{"", 9},
                   LoadCase{"abc", 9}, LoadCase{"3x", 9}, LoadCase{" 7\n", 7}, LoadCase{"+4", 4},
                   LoadCase{"+-5", 9}, LoadCase{"99999999999", 9}}) {
        Write("combatSpeedIndex", c.text);
        EXPECT_EQ(LocalStorage::LoadInt("combatSpeedIndex", 9), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(LocalStorage::LoadInt("missing", 4), 4);
}

TEST_F(SideStoreTest, DialogueMarksLiveInTheirOwnFiles) {
    EXPECT_FALSE(DialogueSave::IsPlayed(DialogueTriggerType::FirstEnterExplore));
    DialogueSave::MarkPlayed(DialogueTriggerType::FirstEnterExplore);
    EXPECT_EQ(FileText("Dialogue_FirstEnterExplore"), "1");
    EXPECT_TRUE(DialogueSave::IsPlayed(DialogueTriggerType::FirstEnterExplore));
    EXPECT_FALSE(DialogueSave::IsPlayed(DialogueTriggerType::FirstEnterGame));

    Write("Dialogue_ItemFirstPollute", "2");
    EXPECT_FALSE(DialogueSave::IsPlayed(DialogueTriggerType::ItemFirstPollute));  // only exactly "1"

    DialogueSave::DeletePlayed(DialogueTriggerType::FirstEnterExplore);
    EXPECT_FALSE(DialogueSave::IsPlayed(DialogueTriggerType::FirstEnterExplore));
}

TEST_F(SideStoreTest, EachTriggerMarksTheFileNamedAfterIt) {
    struct Case {
        DialogueTriggerType type;
        const char* file;
    };
    const Case cases[] = {{DialogueTriggerType::FirstEnterGame, "Dialogue_FirstEnterGame"},
                          {DialogueTriggerType::FirstEnterExplore, "Dialogue_FirstEnterExplore"},
                          {DialogueTriggerType::ReturnAfterDeath, "Dialogue_ReturnAfterDeath"},
                          {DialogueTriggerType::FirstHasBeenExplored, "Dialogue_FirstHasBeenExplored"},
                          {DialogueTriggerType::ItemFirstPollute, "Dialogue_ItemFirstPollute"}};
    // The file names are spelled out here, so a renamed file, which would lose the marks already
    // on disk, shows up as a failure.
    for (const auto& c : cases) {
        DialogueSave::MarkPlayed(c.type);
        EXPECT_EQ(FileText(c.file), "1") << c.file;
        DialogueSave::DeletePlayed(c.type);
        EXPECT_FALSE(engine::files::Exists(LocalStorage::GetPath(c.file))) << c.file;
    }
}

// The result is false before the mark exists and true afterwards. The logged line is the method's
// name followed by the mark text, which is empty for an absent mark.
TEST_F(SideStoreTest, NeedPlayedLogsTheMarkText) {
    engine::LogCapture capture;
    EXPECT_FALSE(DialogueSave::NeedPlayed(DialogueTriggerType::ReturnAfterDeath));
    DialogueSave::MarkPlayed(DialogueTriggerType::ReturnAfterDeath);
    EXPECT_TRUE(DialogueSave::NeedPlayed(DialogueTriggerType::ReturnAfterDeath));
    std::vector<std::string> lines;
    for (const auto& l : capture.Lines()) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"NeedPlayed", "NeedPlayed1"}));
}

TEST_F(SideStoreTest, ClearForgetsOnlyTheExplorationAndDeathMarks) {
    // The five triggers are marked first, so a false afterwards comes from Clear.
    for (auto t : {DialogueTriggerType::FirstEnterGame, DialogueTriggerType::FirstEnterExplore,
                   DialogueTriggerType::ReturnAfterDeath, DialogueTriggerType::FirstHasBeenExplored,
                   DialogueTriggerType::ItemFirstPollute})
        DialogueSave::MarkPlayed(t);
    DialogueSave::Clear();
    EXPECT_TRUE(DialogueSave::IsPlayed(DialogueTriggerType::FirstEnterGame));
    EXPECT_FALSE(DialogueSave::IsPlayed(DialogueTriggerType::FirstEnterExplore));
    EXPECT_FALSE(DialogueSave::IsPlayed(DialogueTriggerType::ReturnAfterDeath));
    EXPECT_TRUE(DialogueSave::IsPlayed(DialogueTriggerType::FirstHasBeenExplored));
    EXPECT_TRUE(DialogueSave::IsPlayed(DialogueTriggerType::ItemFirstPollute));
}
