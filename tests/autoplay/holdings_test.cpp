// The bot's ledger: what it counts in a save and which changes each kind of action may make.
#include "autoplay/holdings.hpp"

#include <gtest/gtest.h>

namespace autoplay {
namespace {

// One entry of a saved inventory grid. An item that covers several cells is listed once per cell,
// each entry with its own x and y but the same RootX and RootY, which is what ties the entries
// together.
engine::Json Cell(int code, int x, int y, int rootX, int rootY, int stack) {
    return {
        {"item",
         {{"_code", code}, {"x", x}, {"y", y}, {"RootX", rootX}, {"RootY", rootY}, {"stackCount", stack}}},
        {"isNull", false}};
}

// Builds a whole save around the parts a test varies: the coins, the backpack cells and the
// exhibits in cases. The rest is fixed, with san at 80 of 100, the seal at 42.5, an empty museum
// store and a map level of -1, so two saves can differ only in what the ledger is meant to judge.
engine::Json Save(double coins, std::vector<engine::Json> backpack, std::vector<engine::Json> booths = {}) {
    engine::Json b = engine::Json::array();
    for (auto& c : backpack) b.push_back(c);
    engine::Json cases = engine::Json::array();
    for (auto& c : booths) cases.push_back(c);
    return {
        {"playerInfo",
         {{"coin", coins}, {"sanValue", 80}, {"maxSanValue", 100}, {"inventory", {{"serializedItems", b}}}}},
        {"museumInfo",
         {{"sealValue", 42.5},
          {"inventory", {{"serializedItems", engine::Json::array()}}},
          {"boothKeyValuePairs", {{"keys", engine::Json::array({1})}, {"values", cases}}}}},
        {"gameInfo", {{"mapLevelId", -1}}}};
}

TEST(AutoplayHoldings, CountsAMultiCellItemOnceAndStacksByUnit) {
    // A 2x1 item listed on both its cells, a stack of 5, an empty cell, and one exhibit in a case.
    engine::Json empty = Cell(0, 3, 0, 0, 0, 1);
    // The cell still carries a stackCount of 1, yet it must add nothing to the total.
    empty["isNull"] = true;
    const Holdings h = CountHoldings(
        Save(30, {Cell(3241, 0, 0, 0, 0, 1), Cell(3241, 1, 0, 0, 0, 1), Cell(1001, 2, 0, 2, 0, 5), empty},
             {engine::Json{{"_code", 3204}, {"itemProperty", {{"code", 3204}}}}}));
    // One unit for the 2x1 item, five for the stack and one for the exhibit, which has no
    // stackCount: 1 + 5 + 1 = 7. Counting the 2x1 item per cell would give 8.
    EXPECT_EQ(h.totalUnits, 7);
    EXPECT_EQ(h.units.at(3241), 1);
    EXPECT_EQ(h.units.at(1001), 5);
    EXPECT_EQ(h.units.at(3204), 1);
    EXPECT_DOUBLE_EQ(h.coins, 30);
    EXPECT_DOUBLE_EQ(h.seal, 42.5);
    EXPECT_EQ(h.san, 80);
    EXPECT_FALSE(h.inRuins);
}

// Each case compares the same starting save, 100 coins and five units of 1001, with one later save
// under one flow. Apply answers with an empty string when the flow permits the change and with a
// message when it does not. Units are counted across the backpack and the cases together, so
// moving an exhibit into a case leaves 4 + 1 = 5 and passes as Keep.
TEST(AutoplayHoldings, EachFlowAllowsOnlyItsOwnChanges) {
    const engine::Json start = Save(100, {Cell(1001, 0, 0, 0, 0, 5)});
    struct Case {
        const char* what;
        Flow flow;
        engine::Json after;
        bool allowed;
    } cases[] = {
        {"a move that keeps everything", Flow::Keep, Save(100, {Cell(1001, 3, 1, 3, 1, 5)}), true},
        {"a move that duplicates a unit", Flow::Keep, Save(100, {Cell(1001, 0, 0, 0, 0, 6)}), false},
        {"a move that loses a unit", Flow::Keep, Save(100, {Cell(1001, 0, 0, 0, 0, 4)}), false},
        {"a placement that turns one kind into another", Flow::Keep, Save(100, {Cell(1002, 0, 0, 0, 0, 5)}),
         false},
        {"a screen that changes the coins", Flow::Keep, Save(101, {Cell(1001, 0, 0, 0, 0, 5)}), false},
        {"an exhibit moved into a case", Flow::Keep,
         Save(100, {Cell(1001, 0, 0, 0, 0, 4)}, {engine::Json{{"_code", 1001}}}), true},
        {"a sale that pays", Flow::Sell, Save(130, {Cell(1001, 0, 0, 0, 0, 3)}), true},
        {"a sale that pays nothing", Flow::Sell, Save(100, {Cell(1001, 0, 0, 0, 0, 3)}), false},
        {"a sale that pays without selling", Flow::Sell, Save(130, {Cell(1001, 0, 0, 0, 0, 5)}), false},
        {"an unlock that costs coins", Flow::Spend, Save(0, {Cell(1001, 0, 0, 0, 0, 5)}), true},
        {"an unlock that takes an item", Flow::Spend, Save(0, {Cell(1001, 0, 0, 0, 0, 4)}), false},
        {"a container emptied into the backpack", Flow::Gain,
         Save(100, {Cell(1001, 0, 0, 0, 0, 5), Cell(2001, 1, 0, 1, 0, 1)}), true},
        {"a gain that loses coins", Flow::Gain, Save(90, {Cell(1001, 0, 0, 0, 0, 6)}), false},
        {"a settlement that pays income", Flow::DayEnd, Save(160, {Cell(1001, 0, 0, 0, 0, 5)}), true},
        {"a settlement that eats an item", Flow::DayEnd, Save(160, {Cell(1001, 0, 0, 0, 0, 4)}), false},
        {"a task that takes items and rewards coins", Flow::Submit, Save(300, {}), true},
        {"a death that loses the backpack", Flow::Anything, Save(100, {}), true},
    };
    // A fresh ledger per case keeps one case's changes from becoming the next one's starting
    // point.
    for (const Case& c : cases) {
        Ledger ledger;
        ledger.Start(CountHoldings(start));
        EXPECT_EQ(ledger.Apply(CountHoldings(c.after), c.flow).empty(), c.allowed) << c.what;
    }
}

// Apply also moves the ledger's reference point to the save it was given. The sale goes from 5
// units to 2, so 3 out and 30 coins in; the gain is then measured from 2 to 6, so 4 in, where
// measuring from the start would give only 1. In and out are summed separately and do not cancel.
TEST(AutoplayHoldings, TheLedgerSumsWhatCameInAndWentOut) {
    Ledger ledger;
    ledger.Start(CountHoldings(Save(100, {Cell(1001, 0, 0, 0, 0, 5)})));
    EXPECT_EQ(ledger.Apply(CountHoldings(Save(130, {Cell(1001, 0, 0, 0, 0, 2)})), Flow::Sell), "");
    EXPECT_EQ(ledger.Apply(CountHoldings(Save(130, {Cell(1001, 0, 0, 0, 0, 6)})), Flow::Gain), "");
    EXPECT_EQ(ledger.unitsOut(), 3);
    EXPECT_EQ(ledger.unitsIn(), 4);
    EXPECT_DOUBLE_EQ(ledger.coinsIn(), 30);
    EXPECT_DOUBLE_EQ(ledger.coinsOut(), 0);
}

}  // namespace
}  // namespace autoplay
