// Files a player edits, a disk corrupts or a cloud copy damages: every reader ends in a sound state
// (a new game beside the kept file, the starting value of one field, the records in memory) and the
// player's own file is never lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/model/config_manager.hpp"
#include "core/model/local_storage.hpp"
#include "engine/base/prefs.hpp"
#include "save_fixture.hpp"

namespace fs = std::filesystem;

namespace {

// The brackets balance, so Deep(2) gives "[[]]", well-formed JSON. A reader has to refuse it for
// its depth, not for its syntax.
std::string Deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }
// The shape that overflowed the stack: a deep value followed by another key.
std::string DeepObject() { return "{\"a\":" + Deep(60000) + ",\"b\":0}"; }

// Cases are plain functions of the fixture, so its parts are open to them.
class UntrustedFiles : public SaveStoreFixture {
  public:
    using SaveStoreFixture::dir;
    using SaveStoreFixture::log;
    using SaveStoreFixture::store;

    // A save the game wrote itself, edited by fix before it is put in place.
    std::string EditedSave(const std::function<void(engine::Json&)>& fix) {
        // The new game must come first: it writes the save that ReadSave picks up on the next
        // line, so each edit starts from the layout the game itself produces.
        store->CreateNewGame(false);
        engine::Json j = engine::Json::parse(ReadSave());
        fix(j);
        Reopen();
        // The text is returned, not written. The test body puts it in place with WriteSave and
        // later hands the same string to Kept, which compares whole contents.
        return j.dump(4);
    }
    // The text is still on disk: as the save itself or as its kept copy.
    bool Kept(const std::string& text) {
        // Looks at the entries directly in dir, without descending, and is satisfied by the first
        // one whose name and full content both match.
        for (const auto& e : fs::directory_iterator(dir)) {
            auto name = e.path().filename().string();
            // rfind with position 0 is a starts-with test, so whatever the store appends after
            // "broken-" is accepted. Any other file holding the same text does not count as kept.
            if ((name == SaveStore::SAVE_FILE || name.rfind("game_save.json.broken-", 0) == 0) &&
                engine::files::ReadText(e.path()) == text)
                return true;
        }
        return false;
    }
    // Unreadable: no save, the reason known, the file kept aside, and a new game can be saved.
    void ExpectUnreadableAndKept(const std::string& text, const std::string& reason) {
        EXPECT_EQ(store->LoadCurrentGame(), nullptr);
        EXPECT_NE(store->LastLoadError().find(reason), std::string::npos) << store->LastLoadError();
        // Stops this function here if there is no copy, because the next line dereferences it. An
        // ASSERT returns from this function alone, so the test body still goes on to its Kept
        // check.
        ASSERT_TRUE(store->LastBrokenSaveCopy());
        EXPECT_EQ(engine::files::ReadText(*store->LastBrokenSaveCopy()), text);
        // Done after the copy has been compared, since a new save now takes the old path. From
        // here on, Kept can find the damaged text only in the broken copy.
        store->CreateNewGame(false);
        EXPECT_TRUE(engine::files::Exists(store->SavePath()));
    }
};

// One row of the table: file builds the damaged text, the test body writes it, then check loads it
// and judges the result.
struct SaveCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    std::function<std::string(UntrustedFiles&)> file;  // the text put in the save's place
    // Receives the text exactly as written to disk, for comparison with the kept copy.
    std::function<void(UntrustedFiles&, const std::string&)> check;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class UntrustedSave : public UntrustedFiles, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(UntrustedSave, EndsInASoundStateAndKeepsTheFile) {
    const SaveCase& c = GetParam();
    // Must run before WriteSave: a case built on EditedSave creates a real save first, which the
    // damaged text then replaces.
    std::string text = c.file(*this);
    WriteSave(text);
    c.check(*this, text);
    // Checked last, so it covers whatever check did, be it a plain load or a load followed by a
    // new game that writes to the same path.
    EXPECT_TRUE(Kept(text)) << "the player's file was lost";
}

// Captures the pointer, not the characters. That holds because the table passes string literals,
// which live as long as the program.
std::function<void(UntrustedFiles&, const std::string&)> Unreadable(const char* reason) {
    return [reason](UntrustedFiles& f, const std::string& text) { f.ExpectUnreadableAndKept(text, reason); };
}

// A field that cannot hold the value keeps its starting value, with one warning naming it.
std::function<void(UntrustedFiles&, const std::string&)> KeepsStartingValue(
    const char* field, std::function<bool(PlayerInfo&)> ok) {
    // ok is copied into the closure, so the rule outlives the call that built it and can run when
    // the test does.
    return [field, ok](UntrustedFiles& f, const std::string&) {
        // player() is dereferenced on the next line, so a failed load has to end the check here.
        ASSERT_NE(f.store->LoadCurrentGame(), nullptr) << f.store->LastLoadError();
        EXPECT_TRUE(ok(*GameData::player()));
        // The space after the field name stops "level" from matching a longer name that begins the
        // same way. A count of 1 rejects silence as well as repeated warnings.
        EXPECT_EQ(f.log.Count(std::string("字段 ") + field + " "), 1);
    };
}

// Defined above the INSTANTIATE line that reads it. To add a case, add a row: a name, a builder
// for the text and a check, often one of the two factories above.
const SaveCase kSaveCases[] = {
    {"DeepValue", [](UntrustedFiles&) { return DeepObject(); }, Unreadable("嵌套过深")},
    {"DeepValueInsideARecord",
     [](UntrustedFiles& f) {
         // The string is a placeholder. The nesting is inserted into the dumped text afterwards,
         // so it lands inside an otherwise normal player record.
         std::string text = f.EditedSave([](engine::Json& j) { j["playerInfo"]["extra"] = "DEEP"; });
         // 6 is the length of "DEEP" with its two quotes. They are replaced too, which turns the
         // value from a string into 100 nested lists.
         return text.replace(text.find("\"DEEP\""), 6, Deep(100));
     },
     Unreadable("嵌套过深")},
    {"HugeBackpack",
     [](UntrustedFiles& f) {
         return f.EditedSave([](engine::Json& j) {
             // 10000 by 10000 is 100,000,000 cells, a product that still fits in 32 bits, so the
             // refusal cannot depend on an overflow being noticed.
             j["playerInfo"]["inventory"]["width"] = 10000;
             j["playerInfo"]["inventory"]["height"] = 10000;
         });
     },
     Unreadable("超出上限")},
    {"HugeWarehouseInTheMuseum",
     [](UntrustedFiles& f) {
         // The width stays as the new game wrote it: one enlarged side is enough, and the limit
         // applies to the museum's inventory as well as the player's.
         return f.EditedSave([](engine::Json& j) { j["museumInfo"]["inventory"]["height"] = 65; });
     },
     Unreadable("超出上限")},
    {"ListPastItsBound",
     [](UntrustedFiles& f) {
         return f.EditedSave([](engine::Json& j) {
             // The elements are bare zeros rather than item records, yet the expected reason is
             // the list's length, so that must be what the reader reports.
             j["museumInfo"]["inventory"]["serializedItems"] = engine::Json(std::vector<int>(30000, 0));
         });
     },
     Unreadable("列表过长")},
    {"HugeNumberInAnIntegerField",
     [](UntrustedFiles& f) {
         // Far beyond every built-in integer type. Converting such a double straight to an integer
         // is undefined in C++, so the range has to be tested before the cast.
         return f.EditedSave([](engine::Json& j) { j["playerInfo"]["level"] = 1e300; });
     },
     KeepsStartingValue("level", [](PlayerInfo& p) { return p.level == PlayerInfo{}.level; })},
    {"IntegerPastThirtyTwoBits",
     [](UntrustedFiles& f) {
         // This is 2^32 + 1. Cut down to 32 bits it would become 1, which looks like an ordinary
         // id, so a silent wrap would be hard to spot in play.
         return f.EditedSave([](engine::Json& j) { j["playerInfo"]["curSelectMapId"] = 4294967297LL; });
     },
     KeepsStartingValue("curSelectMapId",
                        [](PlayerInfo& p) { return p.curSelectMapId == PlayerInfo{}.curSelectMapId; })},
    {"FractionInAnIntegerField",
     [](UntrustedFiles& f) { return f.EditedSave([](engine::Json& j) { j["playerInfo"]["level"] = 2.5; }); },
     KeepsStartingValue("level", [](PlayerInfo& p) { return p.level == PlayerInfo{}.level; })},
    {"IntegralFloatIsTaken",
     [](UntrustedFiles& f) {
         // Dumped as 102.0, so the reader meets a float. It is accepted because nothing is lost in
         // conversion, unlike the 2.5 above.
         return f.EditedSave([](engine::Json& j) { j["playerInfo"]["curSelectMapId"] = 102.0; });
     },
     [](UntrustedFiles& f, const std::string&) {
         ASSERT_NE(f.store->LoadCurrentGame(), nullptr);
         EXPECT_EQ(GameData::player()->curSelectMapId, 102);
         EXPECT_FALSE(f.log.Contains(engine::LogLevel::Warning, "curSelectMapId"));
     }},
    {"EnumOutsideItsValues",
     [](UntrustedFiles& f) {
         // 99 fits the integer under the enum, so an integer range check alone would let it
         // through. The value has to be compared with the enum's own members.
         return f.EditedSave([](engine::Json& j) { j["playerInfo"]["playerDirection"] = 99; });
     },
     KeepsStartingValue("playerDirection",
                        [](PlayerInfo& p) { return p.playerDirection == PlayerInfo{}.playerDirection; })},
    {"StringWhereTheCuratorBelongs",
     [](UntrustedFiles& f) { return f.EditedSave([](engine::Json& j) { j["playerInfo"] = "x"; }); },
     [](UntrustedFiles& f, const std::string&) {
         // The wrong type costs the one record, not the whole save: the load succeeds and
         // playerInfo alone is replaced.
         ASSERT_NE(f.store->LoadCurrentGame(), nullptr);
         // A new curator, not a record of zeros.
         EXPECT_EQ(GameData::SurvivalDays(), 1);
         EXPECT_EQ(GameData::SanValue(), 100);
         EXPECT_EQ(GameData::GetPlayerInventory()->width, 4);
         EXPECT_EQ(GameData::GetPlayerInventory()->height, 3);
         EXPECT_TRUE(f.log.Contains(engine::LogLevel::Warning, "playerInfo"));
     }},
    {"ArrayWhereTheMuseumBelongs",
     [](UntrustedFiles& f) {
         return f.EditedSave([](engine::Json& j) { j["museumInfo"] = engine::Json::array(); });
     },
     [](UntrustedFiles& f, const std::string&) {
         ASSERT_NE(f.store->LoadCurrentGame(), nullptr);
         // An empty array offers no fields to read, so these numbers can only come from the
         // museum's own starting values.
         EXPECT_EQ(GameData::SealValue(), 50.0f);
         EXPECT_EQ(GameData::GetMuseumInventory()->width, 8);
     }},
};

// The third argument names each test after its row, for example
// Faults/UntrustedSave.EndsInASoundStateAndKeepsTheFile/DeepValue, instead of by its index.
INSTANTIATE_TEST_SUITE_P(Faults, UntrustedSave, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

using UntrustedPlaces = UntrustedFiles;

TEST_F(UntrustedPlaces, StartUpRemovesOnlyItsOwnTemporaryFiles) {
    // Both names begin with "game_save.json.tmp", so a clean-up that matched on the prefix alone
    // would delete the player's backup. The stale one goes on with digits, an underscore and a
    // digit.
    const fs::path mine = dir / "game_save.json.tmp (my backup).json";
    const fs::path stale = dir / "game_save.json.tmp4242_7";
    ASSERT_TRUE(engine::files::WriteText(mine, "my museum"));
    ASSERT_TRUE(engine::files::WriteText(stale, "{half a sa"));
    store->LoadCurrentGame();
    EXPECT_EQ(engine::files::ReadText(mine), "my museum");
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(UntrustedPlaces, DirectoryInTheSavesPlaceIsToldOnceAndPlayGoesOn) {
    // A directory at this path can be neither read as a save nor overwritten by one, so loading
    // and saving both fail without any change of permissions.
    fs::create_directories(store->SavePath());
    ASSERT_TRUE(engine::files::WriteText(store->SavePath() / "keep.txt", "mine"));
    std::vector<std::string> notices;
    // Replaces a hook reached through a static function, so it is not tied to this store. The
    // lambda refers to the local list.
    SaveStore::WriteFailureNotice() = [&](const std::string& n) { notices.push_back(n); };

    EXPECT_EQ(store->LoadCurrentGame(), nullptr);
    EXPECT_TRUE(store->IsNewGame);
    store->CreateNewGame(false);  // play goes on in memory
    ASSERT_NE(GameData::Save(), nullptr);
    EXPECT_FALSE(store->SaveCurrentGame());
    EXPECT_FALSE(store->SaveCurrentGame());
    // The hook still points at the local list, so it is cleared before that list goes out of
    // scope.
    SaveStore::WriteFailureNotice() = nullptr;

    // Two saves failed, yet the list must hold exactly one notice; otherwise each further attempt
    // would interrupt the player again.
    EXPECT_EQ(notices, (std::vector<std::string>{SaveStore::kWriteFailedNotice}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[存档] 保存失败: "));
    EXPECT_EQ(engine::files::ReadText(store->SavePath() / "keep.txt"), "mine");
}

// Side files: a damaged one is logged and left in place, and what is in memory stays.
struct SideCase {
    const char* name;
    const char* file;
    std::string text;
    std::function<void(UntrustedFiles&)> check;
};

// Shares the fixture with the save cases but not their flow: these texts are fixed, so no game has
// to be created first.
class UntrustedSideFile : public UntrustedFiles, public ::testing::WithParamInterface<SideCase> {};

TEST_P(UntrustedSideFile, IsLoggedAndLeftInPlace) {
    const SideCase& c = GetParam();
    ASSERT_TRUE(engine::files::WriteText(dir / c.file, c.text));
    c.check(*this);
    // An exact match shows that the reader neither removed, renamed nor rewrote the file.
    EXPECT_EQ(engine::files::ReadText(dir / c.file), c.text);
}

const SideCase kSideCases[] = {
    {"DeepDeathBoard", SaveStore::DEATH_FILE, DeepObject(),
     [](UntrustedFiles& f) {
         // Two blank records stand for what is in memory. If loading cleared the list before
         // parsing succeeded, the size would drop to 0.
         f.store->deathLeaderboard.records.resize(2);
         f.store->LoadDeathLeaderboard();
         EXPECT_EQ(f.store->deathLeaderboard.records.size(), 2u);
         EXPECT_TRUE(f.log.Contains(engine::LogLevel::Error, "[死亡榜] 加载失败: "));
     }},
    {"DeepPreferences", "prefs.json", DeepObject(),
     [](UntrustedFiles& f) {
         // Preferences are reached through free functions and shared by the whole process, so the
         // file just written counts only after a reload.
         engine::prefs::Reload();
         EXPECT_EQ(engine::prefs::GetInt("BGMVol", 7), 7);
         EXPECT_TRUE(f.log.Contains(engine::LogLevel::Warning, "偏好设置文件无法解析"));
         engine::prefs::Reload();
     }},
    {"PreferenceIntegerPastThirtyTwoBits", "prefs.json", R"({"speed": 4294967297, "half": 1.5, "two": 2.0})",
     [](UntrustedFiles& f) {
         engine::prefs::Reload();
         // The fallback 3 differs from 1, the value 4294967297 would wrap to, so a truncated
         // number cannot pass for the fallback. Likewise 1.5 must give neither 1 nor 2.
         EXPECT_EQ(engine::prefs::GetInt("speed", 3), 3);
         EXPECT_EQ(engine::prefs::GetInt("half", 3), 3);
         EXPECT_EQ(engine::prefs::GetInt("two", 3), 2);
         EXPECT_EQ(f.log.Count("字段 speed "), 1);
         engine::prefs::Reload();
     }},
    {"DeepSideStore", "ad_unlock.json", DeepObject(),
     [](UntrustedFiles&) { EXPECT_FALSE(LocalStorage::Load<DailyAdLimitData>("ad_unlock.json")); }},
    {"DeepTable", ConfigManager::kPlayerFile, DeepObject(),
     [](UntrustedFiles& f) {
         // A local instance, so the failed load leaves no tables behind for other tests.
         ConfigManager tables;
         EXPECT_FALSE(tables.LoadFromDirectory(f.dir));
         // The false result alone would not tell excessive depth from another cause, so the logged
         // reason is checked too.
         EXPECT_TRUE(f.log.Contains("嵌套过深"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Faults, UntrustedSideFile, ::testing::ValuesIn(kSideCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
