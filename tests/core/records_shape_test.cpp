// The save file's records carry their fields by name, in their fixed order; dictionaries are
// written as "keys" and "values" lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/daily_ad_limit.hpp"
#include "core/player/death_leaderboard.hpp"
#include "core/save/museum_info.hpp"
#include "engine/base/json_record.hpp"

namespace {

// Returns the field names of a record in the order in which the writer emitted them. The lists
// expected below are not alphabetical, so the JSON type has to keep insertion order for these
// checks to hold.
template <class R>
std::vector<std::string> FieldsOf(const R& record) {
    engine::Json j;
    engine::json::Write(j, record);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST(RecordShapeTest, RecordsWriteTheirFieldsInOrder) {
    EXPECT_EQ(FieldsOf(MuseumInfo{}),
              (std::vector<std::string>{"taskConditionValuePairs", "taskIdKeyValuePairs",
                                        "boothKeyValuePairs", "collectedItemIds", "boothUnlocks", "inventory",
                                        "sealValue", "todayTaskIsComplete", "usedRefreshCount",
                                        "rewardSanCount", "todayHasBeenExplored", "curSelectTaskLevel"}));
    EXPECT_EQ(FieldsOf(DailyAdLimitData{}), (std::vector<std::string>{"date", "counts"}));
    EXPECT_EQ(FieldsOf(DeathLeaderboard{}), (std::vector<std::string>{"records"}));
    EXPECT_EQ(FieldsOf(IntArrayWrapper{}), (std::vector<std::string>{"values"}));
}

TEST(RecordShapeTest, DictionaryOfIntArraysRoundTrips) {
    MuseumInfo museum;
    museum.taskConditionValuePairs[1].values = {11, 12};
    // An empty array still needs its own entry under key 3; leaving it out would make the two
    // lists differ in length and lose the key on reading.
    museum.taskConditionValuePairs[3].values = {};
    museum.taskIdKeyValuePairs[2] = 205;
    museum.collectedItemIds = {4, 8};
    museum.boothUnlocks = {true, false, true, false};
    engine::Json j;
    engine::json::Write(j, museum);
    // Keys and values pair up by position: 1 goes with [11,12] and 3 with the empty list, each
    // wrapped in an object of its own.
    EXPECT_EQ(j["taskConditionValuePairs"].dump(),
              R"({"keys":[1,3],"values":[{"values":[11,12]},{"values":[]}]})");
    EXPECT_EQ(j["boothUnlocks"].dump(), "[true,false,true,false]");

    MuseumInfo back;
    engine::json::Read(j, back);
    // Reading the JSON directly leaves this step to the caller. It builds collectedItemIdSet from
    // the collectedItemIds list, since the set is not among the written fields.
    back.OnAfterLoad();
    EXPECT_EQ(back.taskConditionValuePairs.at(1), museum.taskConditionValuePairs.at(1));
    EXPECT_EQ(back.taskIdKeyValuePairs.at(2), 205);
    EXPECT_EQ(back.boothUnlocks, museum.boothUnlocks);
    EXPECT_EQ(back.collectedItemIdSet, (std::set<int>{4, 8}));
}

}  // namespace
