#pragma once
// One reset of every process-wide state, engine and game alike. Each piece of such state adds
// a hook that puts it back (from the file that holds the state, so a program that links the
// state also links its hook), and ResetAll() runs them all: scenes first, whose teardown may
// still reach every service, then the engine's services, then the game's state, then the log.
// Tests start and end from it; nothing else resets process state.
#include <functional>

namespace engine {

enum class ResetStage : int { Scenes = 0, Engine = 1, Game = 2, Last = 3 };

// Adds a hook to the registry. Returns true, so that a file can register with a constant:
//   [[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Game, [] { ... });
bool AddResetHook(ResetStage stage, std::function<void()> hook);

// Runs every hook, stage by stage, in the order they were added within a stage.
void ResetAll();

}  // namespace engine
