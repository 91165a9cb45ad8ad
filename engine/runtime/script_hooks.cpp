/*
 * Holds what a game registers for scripts in one process-wide record: a movement driver, a save
 * provider, a seed handler, named events and the debug flag. A later registration replaces an
 * earlier one of the same kind or event name. Lookups report what is absent through null, an empty
 * optional or false, which the script commands turn into failure messages. The path search does
 * not use the record and asks only the driver it is given.
 */
#include "engine/runtime/script_hooks.hpp"

#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

namespace engine {
namespace {

struct EventEntry {
    ScriptHooks::EventFn fn;
    std::string argUsage;
};

struct Hooks {
    // Not owned: whoever registers a driver has to clear it before destroying it.
    IMovementDriver* driver = nullptr;
    ScriptHooks::SaveProvider save;
    ScriptHooks::SeedHandler seed;
    bool debug = false;
    std::map<std::string, EventEntry, std::less<>> events;
};

Hooks& H() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

GridCell IMovementDriver::CurrentCell() const {
    Vec2 p = WorldPosition();
    // floor is needed because a plain cast rounds towards zero: x = -0.5 lies in cell -1, not 0.
    return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))};
}

void ScriptHooks::SetMovementDriver(IMovementDriver* driver) { H().driver = driver; }
void ScriptHooks::ClearMovementDriver(IMovementDriver* driver) {
    // If a new explorer registers before the old one clears itself, the new one stays.
    if (H().driver == driver) H().driver = nullptr;
}
IMovementDriver* ScriptHooks::MovementDriver() {
    IMovementDriver* d = H().driver;
    return d && d->Available() ? d : nullptr;
}

void ScriptHooks::SetSaveProvider(SaveProvider provider) { H().save = std::move(provider); }
bool ScriptHooks::HasSaveProvider() { return static_cast<bool>(H().save); }
std::optional<std::string> ScriptHooks::SaveSnapshot() {
    if (!H().save) return std::nullopt;
    return H().save();
}

void ScriptHooks::SetSeedHandler(SeedHandler handler) { H().seed = std::move(handler); }
bool ScriptHooks::Seed(std::uint32_t seed) {
    if (!H().seed) return false;
    H().seed(seed);
    return true;
}

void ScriptHooks::SetDebug(bool on) { H().debug = on; }
bool ScriptHooks::Debug() { return H().debug; }

void ScriptHooks::RegisterEvent(std::string name, EventFn fn, std::string argUsage) {
    H().events[std::move(name)] = {std::move(fn), std::move(argUsage)};
}

std::vector<std::string> ScriptHooks::EventNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : H().events) names.push_back(name);
    return names;
}

bool ScriptHooks::RaiseEvent(std::string_view name, const std::optional<std::string>& arg,
                             std::string* error) {
    auto it = H().events.find(name);
    if (it == H().events.end()) {
        std::string known;
        for (const auto& [n, entry] : H().events) known += (known.empty() ? "" : " ") + n;
        if (error)
            *error = "未知事件 " + std::string(name) + "（可用：" + (known.empty() ? "无" : known) + "）";
        return false;
    }
    const EventEntry& e = it->second;
    if (e.argUsage.empty() && arg) {
        if (error) *error = "事件 " + std::string(name) + " 不带参数";
        return false;
    }
    if (!e.argUsage.empty() && !arg) {
        if (error) *error = "事件 " + std::string(name) + " 需要参数 " + e.argUsage;
        return false;
    }
    EventFn fn = e.fn;  // a handler may register more events
    return fn(arg, error);
}

void ScriptHooks::Reset() { H() = Hooks{}; }

std::vector<GridCell> FindCellPath(const IMovementDriver& driver, GridCell from, GridCell to, int maxCells) {
    if (!driver.IsWalkable(to.x, to.y)) return {};
    // Packs a cell into one number, with x in the upper half. The inner 32-bit cast matters for
    // negative y: -1 widened directly would set the upper bits too and wipe out x.
    auto key = [](GridCell c) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x)) << 32) |
               static_cast<std::uint32_t>(c.y);
    };
    std::unordered_map<std::uint64_t, GridCell> cameFrom;
    std::deque<GridCell> open{from};
    // cameFrom also marks cells as seen. It is filled when a cell is queued, so none is queued
    // twice, and since nearer cells leave the queue first, the path found is a shortest one.
    cameFrom[key(from)] = from;
    constexpr GridCell kSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!open.empty() && static_cast<int>(cameFrom.size()) <= maxCells) {
        GridCell c = open.front();
        open.pop_front();
        if (c == to) {
            std::vector<GridCell> path{c};
            while (!(c == from)) {
                c = cameFrom[key(c)];
                path.push_back(c);
            }
            return {path.rbegin(), path.rend()};
        }
        for (GridCell d : kSteps) {
            GridCell n{c.x + d.x, c.y + d.y};
            if (cameFrom.count(key(n)) || !driver.IsWalkable(n.x, n.y)) continue;
            cameFrom[key(n)] = c;
            open.push_back(n);
        }
    }
    // Reached when the target is cut off and also when more than maxCells cells were seen; the
    // caller cannot tell these apart.
    return {};
}

}  // namespace engine
