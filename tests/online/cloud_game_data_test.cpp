// The cloud archive's content: a packed archive unpacks to the same record, and whatever is not
// a whole archive of ours is refused before anything could be written from it.
#include "online/model/cloud_game_data.hpp"

#include <gtest/gtest.h>

#include "engine/base/codec.hpp"
#include "online/model/ad_unlock_system.hpp"

namespace {

// The save text contains quotes and line breaks, so it has to be escaped inside the outer JSON and
// restored unchanged. The death text is empty, which must not make the archive unusable.
CloudGameData Sample() {
    CloudGameData d;
    d.gameSaveJson = "{\n    \"playerInfo\": {\"coin\": 12}\n}";
    d.deathJson = "";
    d.adUnlockJson = "{\"tasks\":[]}";
    d.tapTapEntryJson = "{\"stage\":1}";
    d.playerPrivilegeData = PlayerPrivilegeData{1'900'000'000};
    d.version = "1.0.2";
    return d;
}

// Compresses any text without the archive's own packing, so a test can build valid gzip data
// around content that must be refused.
std::string Gz(const std::string& text) {
    auto b = engine::codec::GzipCompress(text);
    return std::string(b.begin(), b.end());
}

}  // namespace

TEST(CloudGameDataTest, PackRoundTripKeepsFieldOrder) {
    const CloudGameData d = Sample();
    const std::string json = cloud_data::BuildCloudJson(d);
    // Position 1 is directly after the opening brace, so this key comes first and no white space
    // stands before it.
    EXPECT_EQ(json.find("\"gameSaveJson\""), 1u);
    EXPECT_LT(json.find("\"tapTapEntryJson\""), json.find("\"playerPrivilegeData\""));
    EXPECT_LT(json.find("\"playerPrivilegeData\""), json.find("\"version\""));
    auto back = cloud_data::Unpack(cloud_data::Pack(d));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->gameSaveJson, d.gameSaveJson);
    EXPECT_EQ(back->tapTapEntryJson, d.tapTapEntryJson);
    ASSERT_TRUE(back->playerPrivilegeData.has_value());
    EXPECT_EQ(back->playerPrivilegeData->noAdsExpireTime, 1'900'000'000);
    EXPECT_EQ(back->version, "1.0.2");
}

TEST(CloudGameDataTest, UnusableArchivesAreRefused) {
    const std::string good = cloud_data::BuildCloudJson(Sample());
    const std::string packed = Gz(good);
    // Spaces compress very well, so the input stays small while its unpacked size is 1024 bytes
    // above the cap. Only a limit on the unpacked size can refuse it.
    std::string bomb = Gz(std::string(cloud_data::kMaxUnpackedBytes + 1024, ' '));
    // The cases get past successive stages: some are not whole gzip data, some unpack to something
    // other than JSON, some are JSON without the record's shape, and one is a proper record whose
    // inner save text does not parse.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not gzip", good},
        {"cut off", packed.substr(0, packed.size() / 2)},
        {"not json", Gz("<html>busy</html>")},
        {"json but not a record", Gz("[1,2,3]")},
        {"another record", Gz("{\"name\":\"museumArchive\"}")},
        {"file text not json", Gz("{\"gameSaveJson\":\"{oops\",\"version\":\"1.0.2\"}")},
        {"inflates past the cap", bomb},
    };
    for (const Case& c : cases) {
        // A new string per case, so a reason left by the previous one cannot satisfy the check.
        std::string why;
        EXPECT_FALSE(cloud_data::Unpack(c.bytes, &why).has_value()) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(CloudGameDataTest, SideRecordsMergeUpwards) {
    AdUnlockSaveData local, cloud;
    local.tasks = AdUnlockSystem::CreateDefaultTasks();
    cloud.tasks = local.tasks;
    // Each side is ahead in one step: the local record has 2 against 1 in the first, the cloud 3
    // against 0 in the second. The merge takes the higher count per step, so neither side wins as
    // a whole.
    local.tasks[0].watchedCount = 2;
    cloud.tasks[0].watchedCount = 1;
    cloud.tasks[1].watchedCount = 3;
    const std::string merged =
        cloud_data::MergeAdUnlockJson(engine::json::Dump(local, true), engine::json::Dump(cloud, true));
    AdUnlockSaveData m;
    ASSERT_TRUE(engine::json::Parse(merged, m));
    EXPECT_EQ(m.tasks[0].watchedCount, 2);
    EXPECT_EQ(m.tasks[1].watchedCount, 3);
    // A damaged local text takes the archive's; a damaged archive text keeps the local one.
    EXPECT_EQ(cloud_data::MergeAdUnlockJson("{oops", "{\"tasks\":[]}"), "{\"tasks\":[]}");
    EXPECT_EQ(cloud_data::MergeTapTapEntryJson("{\"stage\":2}", "garbage"), "{\"stage\":2}");
    // The higher stage wins, 2 over 1, and a field that only one text carries is kept from that
    // side.
    const std::string entry = cloud_data::MergeTapTapEntryJson("{\"stage\":2,\"shareRewardClaimed\":true}",
                                                               "{\"stage\":1,\"totalOnlineSeconds\":400}");
    // The searched texts have a space after the colon, so these checks also depend on the merged
    // entry being written in the indented form.
    EXPECT_NE(entry.find("\"stage\": 2"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\"totalOnlineSeconds\": 400"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\"shareRewardClaimed\": true"), std::string::npos) << entry;
}
