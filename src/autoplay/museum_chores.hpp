#pragma once
// The things a policy does on a day, each one a player's sequence of taps: exhibiting, selling,
// unlocking, the day's task, a trip into the ruins. What the game does not offer yet is skipped
// and noted once.
#include <optional>
#include <string>

#include "autoplay/bot.hpp"
#include "engine/runtime/routine.hpp"

namespace autoplay {

class Bot;

class MuseumChores {
  public:
    explicit MuseumChores(Bot& bot) : bot_(bot) {}

    // Every empty open case gets the first thing the placement panel offers.
    engine::Routine ExhibitAll();
    // One case, if one is empty and the panel offers something.
    engine::Routine ExhibitOne();
    // Opens the placement panel of an empty case and closes it again.
    engine::Routine OpenAndCloseCase();
    // Opens the backpack and closes it with Escape.
    engine::Routine PeekBackpack();
    // Sells, in batch, what the backpack holds beyond what it can exhibit.
    engine::Routine SellSurplus();
    // Unlocks every hall area whose price the coins cover.
    engine::Routine UnlockAreas();
    // Hands in today's task when its items are there (topping up with coins when allowed).
    engine::Routine SubmitTask(bool topUpWithCoins);
    // Sets out into the ruins and comes home.
    engine::Routine Explore(ExploreStyle style);

    // A label's number as shown ("解锁 1,200" -> 1200).
    static std::optional<long long> ShownNumber(const std::string& path);

  private:
    std::optional<std::string> EmptyCaseButton() const;
    engine::Routine ClosePanel();
    Bot& bot_;
    bool placed_ = false;  // the last ExhibitOne placed something
};

}  // namespace autoplay
