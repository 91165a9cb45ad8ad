// Using props from the curator's slots, by a tap or when the game triggers them.
#include <gtest/gtest.h>

#include "core/player/player_info.hpp"
#include "core/player/prop_use_manager.hpp"
#include "items/item_fixture.hpp"

using namespace test_items;

namespace {

// Checks how props leave the curator's slots, by a direct use or by a passive trigger, and which
// events tell the rest of the game. Each test fills some of the four slots, builds a manager on
// the shared player and compares slots, san value and event counts. An empty slot reads as -1.
class PropUseTest : public ItemsTest {
  protected:
    // The base set-up must come first, because it resets the process-wide state and installs the
    // item table.
    void SetUp() override {
        ItemsTest::SetUp();
        player.maxSanValue = 100;
        player.sanValue = 50;
        player.playerProps.Initialize(4);
        // Listening starts last, so nothing raised during the set-up can enter the counts.
        events.Listen();
    }
    PlayerInfo player;
    EventLog events;
};

// Slots 0 and 2 hold the wanted type with another type between them. The first trigger must empty
// slot 0 and leave slot 2 for the next one.
TEST_F(PropUseTest, SubstituteDeathPropsAreUsedInSlotOrder) {
    player.playerProps.SetProp(0, kPropDeath);
    player.playerProps.SetProp(1, kPropGaze);
    player.playerProps.SetProp(2, kPropDeath);
    PropUseManager props(player);

    EXPECT_TRUE(props.TriggerPassiveProp(PropType::替死));
    EXPECT_EQ(player.playerProps.Props()[0], -1);
    EXPECT_EQ(player.playerProps.Props()[2], kPropDeath);
    EXPECT_TRUE(props.TriggerPassiveProp(PropType::替死));
    EXPECT_EQ(player.playerProps.Props()[2], -1);
    EXPECT_EQ(player.playerProps.Props()[1], kPropGaze);  // another type is left alone
    EXPECT_FALSE(props.TriggerPassiveProp(PropType::替死));

    EXPECT_EQ(events.passive, (std::vector<PropType>{PropType::替死, PropType::替死}));
    // Two uses give exactly two updates, so neither the SetProp calls nor the failed third trigger
    // raise this event.
    EXPECT_EQ(events.propsUpdates, 2);
    // The configuration just before the second use is remembered.
    EXPECT_EQ(player.playerProps.historyProps, (std::vector<int>{-1, kPropGaze, kPropDeath, -1}));
}

TEST_F(PropUseTest, RestoringSanIsCappedAtTheMaximum) {
    player.sanValue = 90;
    player.playerProps.SetProp(3, kPropSan);
    PropUseManager props(player);
    // The prop restores 30, so 90 would become 120 and is cut to 100. The prop is spent in full
    // even though only 10 was gained.
    EXPECT_TRUE(props.UseProp(kPropSan, 3));
    EXPECT_EQ(player.sanValue, 100);
    EXPECT_EQ(player.playerProps.GetPropCode(3), -1);
    EXPECT_EQ(events.propsUpdates, 1);
    EXPECT_EQ(events.playerInfo, 1);
}

TEST_F(PropUseTest, ReturnPropRaisesBackToMuseumOnce) {
    player.playerProps.SetProp(1, kPropReturn);
    PropUseManager props(player);
    EXPECT_TRUE(props.UseProp(kPropReturn, 1));
    EXPECT_EQ(events.back, 1);
    EXPECT_EQ(player.playerProps.GetPropCode(1), -1);
    // The slot is empty now: a second tap does nothing.
    EXPECT_FALSE(props.UseProp(kPropReturn, 1));
    EXPECT_EQ(events.back, 1);
}

TEST_F(PropUseTest, RefusedUsesChangeNothing) {
    struct Case {
        const char* name;
        int code;
        int slot;
        const char* log;
        engine::LogLevel level;
    };
    // Slot 0 holds a san prop, yet the first two cases report the code and not the slot, so the
    // code is looked up before the slot's content is compared. With four slots, index 4 is the
    // first one out of range.
    const Case cases[] = {
        {"NotAProp", k1x1, 0, "未找到功能ID: 1", engine::LogLevel::Error},
        {"UnknownCode", 999, 0, "未找到功能ID: 999", engine::LogLevel::Error},
        {"EmptySlot", kPropSan, 1, "槽位 1 为空，无法使用", engine::LogLevel::Info},
        {"SlotBeyondCapacity", kPropSan, 4, "槽位索引越界：4", engine::LogLevel::Error},
        {"NegativeSlot", kPropSan, -1, "槽位索引越界：-1", engine::LogLevel::Error},
        // A stale tap: the slot holds another prop now.
        {"SlotHoldsAnotherProp", kPropReturn, 0, "道具栏槽位 0 不是道具 23", engine::LogLevel::Warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player.playerProps.Initialize(4);
        player.playerProps.SetProp(0, kPropSan);
        // The copy is taken after the slots are filled, so any later difference comes from the
        // refused use.
        const auto history = player.playerProps.historyProps;
        engine::LogCapture log;
        PropUseManager props(player);
        EXPECT_FALSE(props.UseProp(c.code, c.slot));
        EXPECT_TRUE(log.Contains(c.level, c.log));
        EXPECT_EQ(player.playerProps.GetPropCode(0), kPropSan);
        EXPECT_EQ(player.playerProps.historyProps, history);
        EXPECT_EQ(player.sanValue, 50);
    }
    // The count runs over all the cases together, so no refusal may have raised an update.
    EXPECT_EQ(events.propsUpdates, 0);
}

TEST_F(PropUseTest, PassiveTriggerWithoutMatchingPropRaisesNothing) {
    player.playerProps.SetProp(0, kPropSan);
    PropUseManager props(player);
    // The only prop on hand is of another type, so the trigger must return false without spending
    // it as a substitute.
    EXPECT_FALSE(props.TriggerPassiveProp(PropType::抵消注视));
    EXPECT_TRUE(events.passive.empty());
    EXPECT_EQ(player.playerProps.GetPropCode(0), kPropSan);
    EXPECT_TRUE(props.CanUseProp(*ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(kPropSan)));
}

}  // namespace
