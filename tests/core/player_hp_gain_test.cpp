// Healing stops at the maximum, but a gain never takes away HP that a fight left above it.
#include <gtest/gtest.h>

#include "core/player/player_info.hpp"

namespace {

TEST(PlayerHpGain, NeverLowersWhatAFightLeftAboveTheMaximum) {
    PlayerInfo p;
    p.maxHpValue = 50;
    struct Case {
        float before;
        int gain;
        float after;
    } cases[] = {{60, 5, 60}, {48, 5, 50}, {20, 5, 25}, {60, -15, 45}};
    for (const Case& c : cases) {
        p.hpValue = c.before;
        p.AddHpValue(c.gain, false);
        EXPECT_FLOAT_EQ(p.hpValue, c.after) << c.before << " + " << c.gain;
    }
}

}  // namespace
