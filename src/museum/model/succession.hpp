#pragma once
// The end of a run and what a death in the ruins does to the museum: the return home
// (collected codes, rest, the day marked explored), and the succession - a substitute-death
// prop saving the curator, or the seal loss, the death record, the exhibits' ageing and either
// the game's end or a successor taking over the museum.
#include <functional>

class SaveStore;
class SaveData;
class MuseumInfo;
class PlayerInfo;

// The run is over and the curator is home: the backpack's item codes join the museum's
// collection, the run record goes, the curator rests and today counts as explored.
void EndRunToMuseum(SaveData& save);

// The museum's seal moves by delta, kept within 0..maxSealValue.
void AddSealTo(MuseumInfo& museum, float delta);

struct SuccessionOutcome {
    bool resurrected = false;
    bool gameOver = false;
    int survivalDays = 0;  // of the curator who died (or was saved)
    int officeIndex = 0;   // death records after this death
};

class Succession {
  public:
    // The museum's start of a new curator's game (new tasks, the day's flags cleared). Set by the
    // museum's rules; without it only the day's flags are cleared.
    static inline std::function<void(MuseumInfo&, PlayerInfo&)> newPlayerStartGame;

    // San reached zero. Saves what must be saved; the caller presents the outcome.
    static SuccessionOutcome OnCuratorDeath(SaveStore& store);
};
