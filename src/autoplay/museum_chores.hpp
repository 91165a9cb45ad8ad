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

// How a curator picks the day's task.
enum class TaskStyle {
    ItemsOnly,       // the best task the items cover
    BestAffordable,  // the best the items cover, else the best the coins can complete
    BestWithCoins,   // the best the coins can complete, topping up whatever is missing
};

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
    // Sells, in batch, what today's task does not ask for; keepUseful keeps what a case takes.
    engine::Routine SellSurplus(bool keepUseful);
    // Unlocks every hall area whose price the coins cover.
    engine::Routine UnlockAreas();
    // Hands in today's task the way the style says.
    engine::Routine SubmitTask(TaskStyle style);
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
