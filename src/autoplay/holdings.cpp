/*
 * Turns a save's JSON into a count of what is held and judges how that count may change.
 * CountHoldings walks the inventories and display cases recursively and adds up units by item
 * code. Ledger keeps the last count and compares each new one with it under the flow the caller
 * names. Start has to come before the first Apply, or that count is compared with an empty one.
 */
#include "autoplay/holdings.hpp"

#include <fmt/format.h>

#include <cmath>

namespace autoplay {

namespace {

// A missing key, a null or a value of the wrong type gives the fallback, so an incomplete save
// still yields a count.
template <class T>
T Get(const engine::Json& j, const char* key, T fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    try {
        return it->get<T>();
    } catch (const std::exception&) {
        return fallback;
    }
}

// Every item record under j: an object with a code (and a stack count, but for an exhibit). Inventory cells
// repeat a multi-cell item on each cell it covers; only the root cell counts.
void CountItems(const engine::Json& j, Holdings& h) {
    if (j.is_object()) {
        if (Get(j, "isNull", false)) return;  // an empty inventory cell
        // An exhibit on a case is one unit and has no stack count.
        if (j.contains("_code")) {
            // For example, an item with its root at (3,1) that also covers (4,1) appears in both
            // cells; the second has x 4 against RootX 3 and is passed over.
            if (j.contains("RootX") &&
                (Get(j, "x", 0) != Get(j, "RootX", 0) || Get(j, "y", 0) != Get(j, "RootY", 0)))
                return;
            const long long n = Get(j, "stackCount", 1LL);
            if (Get(j, "_code", 0) == 0 || n <= 0) return;
            h.units[Get(j, "_code", 0)] += n;
            h.totalUnits += n;
            // An item record ends the descent: nothing nested inside it is counted.
            return;
        }
        for (const auto& [key, value] : j.items()) CountItems(value, h);
    } else if (j.is_array()) {
        for (const auto& value : j) CountItems(value, h);
    }
}

// Returns a shared null value for a missing key, so lookups can be chained and the callers test
// the result with is_object.
const engine::Json& At(const engine::Json& j, const char* key) {
    static const engine::Json none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}

bool Same(double a, double b) { return std::abs(a - b) < 0.005; }

std::string UnitChange(const Holdings& before, const Holdings& after) {
    std::string out;
    std::map<int, long long> all = before.units;
    // Indexing only inserts the missing codes, so items that are new in the second count are
    // listed too.
    for (const auto& [code, n] : after.units) all[code];
    int shown = 0;
    for (const auto& [code, n] : all) {
        long long a = before.units.contains(code) ? before.units.at(code) : 0;
        long long b = after.units.contains(code) ? after.units.at(code) : 0;
        if (a == b) continue;
        // Six changed codes are written out; a seventh becomes an ellipsis to keep the message
        // short.
        if (++shown > 6) {
            out += " …";
            break;
        }
        out += fmt::format(" {0}:{1}→{2}", code, a, b);
    }
    return out;
}

}  // namespace

Holdings CountHoldings(const engine::Json& save) {
    Holdings h;
    const engine::Json& player = At(save, "playerInfo");
    const engine::Json& museum = At(save, "museumInfo");
    if (player.is_object()) {
        CountItems(At(player, "inventory"), h);
        h.coins = Get(player, "coin", 0.0);
        h.san = Get(player, "sanValue", 0);
        h.maxSan = Get(player, "maxSanValue", 0);
        h.hp = Get(player, "hpValue", 0.0);
        h.maxHp = Get(player, "maxHpValue", 0.0);
        h.survivalDays = Get(player, "_survivalDays", 0);
        h.curatorUid = Get(player, "uid", std::string());
    }
    if (museum.is_object()) {
        CountItems(At(museum, "inventory"), h);
        CountItems(At(museum, "boothKeyValuePairs"), h);
        h.seal = Get(museum, "sealValue", 0.0);
    }
    const engine::Json& run = At(save, "gameInfo");
    // A missing level id falls back to -1, which means no run; level 0 already counts as one.
    h.inRuins = run.is_object() && Get(run, "mapLevelId", -1) >= 0;
    return h;
}

const char* FlowName(Flow flow) {
    switch (flow) {
        case Flow::Keep:
            return "不变";
        case Flow::Sell:
            return "出售";
        case Flow::Spend:
            return "花费";
        case Flow::Gain:
            return "获得";
        case Flow::Submit:
            return "上交";
        case Flow::DayEnd:
            return "结算";
        case Flow::Anything:
            return "重置";
    }
    return "?";
}

void Ledger::Start(const Holdings& h) {
    last_ = h;
    unitsIn_ = unitsOut_ = 0;
    coinsIn_ = coinsOut_ = 0;
}

// The reference moves on before the check, so a refused change is reported once and not again at
// the next action.
std::string Ledger::Apply(const Holdings& now, Flow flow) {
    const Holdings before = last_;
    last_ = now;
    const long long du = now.totalUnits - before.totalUnits;
    const double dc = now.coins - before.coins;
    // Compared code by code, because swapping one item for another leaves the total unchanged.
    const bool unitsSame = before.units == now.units;
    std::string fault;
    auto refuse = [&](const char* what) {
        fault = fmt::format("{0}：物品 {1}→{2}{3}，金币 {4:.2f}→{5:.2f}", what, before.totalUnits,
                            now.totalUnits, UnitChange(before, now), before.coins, now.coins);
    };
    switch (flow) {
        case Flow::Keep:
            if (!unitsSame || !Same(dc, 0)) refuse("不应有进出的操作改变了物品或金币");
            break;
        case Flow::Sell:
            // Units and coins must move together: 2 units gone for 30 coins passes, 2 units gone
            // for nothing is refused, and no change at all passes.
            if (du > 0 || dc < -0.005 || (du < 0) != (dc > 0.005)) refuse("出售的物品与得到的金币对不上");
            break;
        case Flow::Spend:
            if (!unitsSame || dc > 0.005) refuse("花费不应增加金币或改变物品");
            break;
        case Flow::Gain:
            if (du < 0 || dc < -0.005) refuse("获得时物品或金币减少了");
            break;
        case Flow::Submit:
            if (dc < -0.005) refuse("上交任务时金币减少了");
            break;
        case Flow::DayEnd:
            if (!unitsSame) refuse("结算改变了物品");
            break;
        case Flow::Anything:
            break;
    }
    // The totals take the net change of each action, even a refused one: 3 units in and 1 out
    // within one action add 2 to unitsIn_.
    if (du > 0) unitsIn_ += du;
    if (du < 0) unitsOut_ -= du;
    if (dc > 0) coinsIn_ += dc;
    if (dc < 0) coinsOut_ -= dc;
    return fault;
}

}  // namespace autoplay
