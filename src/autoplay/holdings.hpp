#pragma once
// What the curator owns, counted from the save as the game would write it: item units by code in
// the backpack, the warehouse and the display cases, and the coins. The bot's ledger compares two
// counts around every action.
#include <map>
#include <string>

#include "engine/base/json_record.hpp"

namespace autoplay {

struct Holdings {
    std::map<int, long long> units;  // item code -> units held
    long long totalUnits = 0;
    double coins = 0;
    double seal = 0;
    int san = 0, maxSan = 0;
    double hp = 0, maxHp = 0;
    int survivalDays = 0;
    std::string curatorUid;
    bool inRuins = false;  // a run is in progress
};

// Counts a save's JSON. A multi-cell item is counted once, on its root cell.
Holdings CountHoldings(const engine::Json& save);

// How the units and coins may move during one action.
enum class Flow {
    Keep,     // nothing in, nothing out: moves, placements, screens, confirmations
    Sell,     // units go, coins come
    Spend,    // coins go, units stay (unlocking, refreshing, paid help)
    Gain,     // units come in (containers, task rewards); coins may come with them
    Submit,   // units go to a task; coins and units may come back as its reward
    DayEnd,   // the settlement: coins change by the income shown, exhibits stay
    Anything  // a death or the end of the game: the ledger is reset to what is held
};

// The ledger: what came in and went out since the start, and what must be held because of it.
class Ledger {
  public:
    void Start(const Holdings& h);
    // Checks the change from the last count under the flow; "" when it is allowed, else why not.
    // The count becomes the new reference either way.
    std::string Apply(const Holdings& now, Flow flow);

    long long unitsIn() const { return unitsIn_; }
    long long unitsOut() const { return unitsOut_; }
    double coinsIn() const { return coinsIn_; }
    double coinsOut() const { return coinsOut_; }

  private:
    Holdings last_;
    long long unitsIn_ = 0, unitsOut_ = 0;
    double coinsIn_ = 0, coinsOut_ = 0;
};

const char* FlowName(Flow flow);

}  // namespace autoplay
