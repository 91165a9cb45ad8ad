// The prop slots of the curator.
#include "core/model/player_props.hpp"

#include <gtest/gtest.h>

#include "engine/base/log.hpp"

namespace {

// A requested size of 0 still yields one slot, and both arrays hold -1, the mark of an empty slot.
// Index 1 equals the capacity, so it lies past the last usable slot and counts as locked.
TEST(PlayerPropsTest, InitialiseGivesAtLeastOneEmptySlot) {
    PlayerProps p;
    p.Initialize(0);
    EXPECT_EQ(p.PropCapacity(), 1);
    EXPECT_EQ(p.props, (std::vector<int>{-1}));
    EXPECT_EQ(p.historyProps, (std::vector<int>{-1}));
    EXPECT_FALSE(p.GetSlotIsLock(0));
    EXPECT_TRUE(p.GetSlotIsLock(1));
}

TEST(PlayerPropsTest, GrowingKeepsSlotsAndRefusesToShrink) {
    engine::LogCapture log;
    PlayerProps p;
    p.Initialize(2);
    p.SetProp(1, 20);
    // Growing from 2 to 4 appends two -1 entries behind the existing slots, so slot 1 keeps its
    // 20; the history array has to grow by the same step.
    p.UpgradeCapacity(4);
    EXPECT_EQ(p.props, (std::vector<int>{-1, 20, -1, -1}));
    EXPECT_EQ(p.historyProps.size(), 4u);
    EXPECT_TRUE(log.Contains("道具栏升级成功：2 → 4"));
    p.UpgradeCapacity(3);
    EXPECT_EQ(p.PropCapacity(), 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "新容量小于等于当前容量，无需升级"));
}

TEST(PlayerPropsTest, SettingAndReadingSlots) {
    engine::LogCapture log;
    PlayerProps p;
    p.Initialize(2);
    EXPECT_EQ(p.SetProp(0, 21), -1);
    EXPECT_TRUE(log.Contains("道具槽 0：-1 → 21"));
    EXPECT_EQ(p.SetProp(0, 22), 21);
    // A refused index returns -1, the same answer as filling an empty slot, so the return value
    // alone cannot reveal the refusal; the unchanged array checked below does.
    EXPECT_EQ(p.SetProp(2, 23), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "槽位索引越界：2 (容量：2)"));
    EXPECT_EQ(p.SetProp(-1, 23), -1);
    EXPECT_EQ(p.props, (std::vector<int>{22, -1}));
    EXPECT_EQ(p.GetPropCode(0), 22);
    EXPECT_EQ(p.GetPropCode(2), -1);
    EXPECT_EQ(p.GetPropCode(-1), -1);
}

TEST(PlayerPropsTest, UsingRecordsTheConfigurationFirst) {
    PlayerProps p;
    p.Initialize(3);
    p.SetProp(0, 20);
    p.SetProp(2, 21);
    EXPECT_FALSE(p.UseProp(1));  // empty: history untouched
    EXPECT_EQ(p.historyProps, (std::vector<int>{-1, -1, -1}));
    EXPECT_TRUE(p.UseProp(2));
    // History is copied before slot 2 is emptied, so it still shows 21 there while props already
    // shows -1.
    EXPECT_EQ(p.historyProps, (std::vector<int>{20, -1, 21}));
    EXPECT_EQ(p.props, (std::vector<int>{20, -1, -1}));
    EXPECT_FALSE(p.UseProp(3));
}

TEST(PlayerPropsTest, RecordFromAnOlderFileWithShortArraysStaysSafe) {
    PlayerProps p;  // capacity 1, no arrays
    EXPECT_EQ(p.GetPropCode(0), -1);
    EXPECT_FALSE(p.UseProp(0));
    // The arrays are still empty here although the capacity is 1, so the write has to make room
    // for slot 0 first.
    EXPECT_EQ(p.SetProp(0, 20), -1);
    EXPECT_EQ(p.GetPropCode(0), 20);
    p.UpgradeCapacity(2);
    EXPECT_EQ(p.props, (std::vector<int>{20, -1}));
}

}  // namespace
