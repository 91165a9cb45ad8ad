// The side stores on any text: the first byte picks the store (death board, a side record, the
// decimal side file, the preferences), the rest is its file.
#include "core/model/local_storage.hpp"
#include "core/player/death_leaderboard.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/prefs.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietSetUp(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The selector byte must exist before data + 1 and size - 1 make sense.
    if (size == 0) return 0;
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    engine::LogCapture quiet;
    // The remainder maps each byte value to one of four cases: byte 6 reaches case 2, byte 7 the
    // default.
    switch (data[0] % 4) {
        case 0: {
            engine::files::WriteText(fuzz::ScratchDir() / SaveStore::DEATH_FILE, text);
            SaveStore store(fuzz::ScratchDir());
            // The round trip starts from the loaded board, not the raw text, so anything the
            // loader dropped or altered on the way in is not a mismatch.
            store.LoadDeathLeaderboard();
            // What loaded writes and reads back the same.
            std::string written = engine::json::Dump(store.deathLeaderboard, true);
            DeathLeaderboard back;
            fuzz::Require(engine::json::Parse(written, back), "a written death board reads back");
            fuzz::Require(engine::json::Dump(back, true) == written, "the death board reads back the same");
            break;
        }
        // The loaded value is discarded from here on; these cases only exercise the readers.
        case 1:
            engine::files::WriteText(LocalStorage::GetPath("side.json"), text);
            LocalStorage::Load<DeathLeaderboard>("side.json");
            break;
        case 2:
            // One file is read both as a number and as a string, so both readers meet the same
            // malformed text.
            engine::files::WriteText(LocalStorage::GetPath("combatSpeedIndex"), text);
            LocalStorage::LoadInt("combatSpeedIndex", 0);
            LocalStorage::LoadString("combatSpeedIndex");
            break;
        default:
            engine::files::WriteText(engine::files::InData("prefs.json"), text);
            // Reload sits between the write and the getters so that they answer from this input,
            // not an earlier one.
            engine::prefs::Reload();
            engine::prefs::GetInt("BGMVol", 1);
            engine::prefs::GetFloat("SFXVol", 0.7f);
            engine::prefs::GetString("privilege", "");
            engine::prefs::HasKey("x");
            break;
    }
    return 0;
}
