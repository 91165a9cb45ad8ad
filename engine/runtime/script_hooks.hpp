#pragma once
// What a game offers automation scripts beyond widgets: the explorer to steer (walk-to,
// teleport), the save as it would be written now (expect-save), the random source to seed
// (seed, --seed) and named game events (raise-event). The game registers them; the engine
// knows none of them. Runtime::ResetAll drops every registration.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/types.hpp"

namespace engine {

struct GridCell {
    int x = 0;
    int y = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// The explorer as scripts drive it. One world unit is one cell; cell (x, y) covers
// [x, x + 1) × [y, y + 1), its centre is (x + 0.5, y + 0.5).
class IMovementDriver {
  public:
    virtual ~IMovementDriver() = default;
    // Whether there is an explorer now; a driver registered for the whole run answers false
    // outside the ruins.
    virtual bool Available() const { return true; }
    // Position in cell units (cell (0, 0) at the origin).
    virtual Vec2 WorldPosition() const = 0;
    // The explorer's cell; by default the cell under its position.
    virtual GridCell CurrentCell() const;
    // False outside the map and on walls.
    virtual bool IsWalkable(int x, int y) const = 0;
    // Movement input as the joystick or the keys give it: y up, length at most 1; zero stops.
    virtual void SetMoveInput(Vec2 input) = 0;
    // Places the explorer on the centre of the cell at once.
    virtual void Teleport(int x, int y) = 0;
};

class ScriptHooks {
  public:
    // The explorer registers itself while it exists; Clear only forgets the driver it is given.
    static void SetMovementDriver(IMovementDriver* driver);
    static void ClearMovementDriver(IMovementDriver* driver);
    // The driver while its explorer is available, else null.
    static IMovementDriver* MovementDriver();

    // The save as JSON text, exactly as the game would write it now; none while there is no save.
    using SaveProvider = std::function<std::optional<std::string>()>;
    static void SetSaveProvider(SaveProvider provider);
    static bool HasSaveProvider();
    static std::optional<std::string> SaveSnapshot();

    // Seeds the game's shared random source; false when the game registered none.
    using SeedHandler = std::function<void(std::uint32_t)>;
    static void SetSeedHandler(SeedHandler handler);
    static bool Seed(std::uint32_t seed);

    // Developer mode: teleport is refused without it.
    static void SetDebug(bool on);
    static bool Debug();

    // A named event. argUsage names the argument ("Full|Simple", "N"); empty: no argument.
    // The handler reports a bad argument through error and returns false.
    using EventFn = std::function<bool(const std::optional<std::string>& arg, std::string* error)>;
    static void RegisterEvent(std::string name, EventFn fn, std::string argUsage = {});
    static std::vector<std::string> EventNames();
    // False with a message for an unknown event, a missing or unexpected argument, or a handler's refusal.
    static bool RaiseEvent(std::string_view name, const std::optional<std::string>& arg, std::string* error);

    static void Reset();
};

// Shortest path between two cells over walkable cells, four neighbours, both ends included;
// empty when there is none. Searches at most maxCells cells.
std::vector<GridCell> FindCellPath(const IMovementDriver& driver, GridCell from, GridCell to,
                                   int maxCells = 200000);

}  // namespace engine
