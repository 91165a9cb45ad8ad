// The save reader on any text, then the round trip: a save the game wrote reads back to the same text.
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietSetUp(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz::ScratchDir() / SaveStore::SAVE_FILE;
    // A failed write leaves nothing to test, so it is not reported as a broken invariant.
    if (!engine::files::WriteText(path, fuzz::Text(data, size))) return 0;
    SaveStore store(path, fuzz::ScratchDir() / SaveStore::DEATH_FILE);
    store.SetMoveAsideUnreadable(false);
    GameData::Bind(&store);
    if (store.LoadCurrentGame()) {
        // The first written text is the reference, not the fuzz input, which may load and still
        // differ in form from what the game writes.
        const std::string written = store.CurrentSaveText();
        fuzz::Require(engine::files::WriteText(path, written), "write the save back");
        SaveStore again(path, fuzz::ScratchDir() / SaveStore::DEATH_FILE);
        again.SetMoveAsideUnreadable(false);
        GameData::Bind(&again);
        fuzz::Require(again.LoadCurrentGame() != nullptr, "a written save reads back");
        fuzz::Require(again.CurrentSaveText() == written, "a written save reads back to the same text");
        // Unbound while still alive, since it goes out of scope at the end of this block.
        GameData::Unbind(&again);
    }
    // One process handles many inputs, so this runs whether or not the save loaded.
    GameData::ResetAll();
    return 0;
}
