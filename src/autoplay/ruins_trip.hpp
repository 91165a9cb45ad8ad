#pragma once
// A day's trip into the ruins as a player makes it: from the world map out of the museum, to the
// containers and the monsters along found paths, and home through the exit.
#include <optional>
#include <string>
#include <vector>

#include "autoplay/bot.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/runtime/script_hooks.hpp"

namespace autoplay {

class RuinsTrip {
  public:
    RuinsTrip(Bot& bot, ExploreStyle style) : bot_(bot), style_(style) {}

    // The whole trip; ends in the museum (or on the end of the game).
    engine::Routine Run();
    // From anywhere in the ruins: to the exit and home.
    engine::Routine ComeHome() { return GoHome(); }
    // Already in the ruins: explore from here, then home.
    engine::Routine Continue();

    // Objects under a parent named Prefix_<x>_<y>, with their cells.
    struct Spot {
        std::string path;
        engine::GridCell cell;
    };
    static std::vector<Spot> Spots(const std::string& parent, const std::string& prefix);

  private:
    engine::Routine SetOut();
    engine::Routine Search(const Spot& box);
    engine::Routine Fight(const Spot& monster);
    // A fight the walk ran into: skipped to its end like a player in a hurry.
    engine::Routine FightIfAmbushed();
    engine::Routine GoHome();
    engine::Routine BackFromDeath();
    // Walks next to the cell (or onto it) along a found path; false when there is none.
    engine::Routine WalkBeside(engine::GridCell cell);
    bool TimeToLeave() const;
    bool InRuins() const;

    Bot& bot_;
    ExploreStyle style_;
    bool reached_ = false;
};

}  // namespace autoplay
