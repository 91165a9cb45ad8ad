// The museum hall on the software renderer at 540 x 960: one whole frame with every area open,
// 16 lit exhibits, 10 tourists walking and the HUD, read against BM_Floor_ThreeFramePasses/540/960
// (floor_bench.cpp) of the same run; and the day's end by a rest, the save included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>

#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save_load_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "museum/booth_manager.hpp"
#include "museum/hall/hall_layout.hpp"
#include "museum/lobby_player.hpp"
#include "museum/museum_scene.hpp"
#include "museum/tourist.hpp"
#include "tests/game/museum_setup.hpp"

namespace {

constexpr int kW = 540, kH = 960;

void BM_MuseumHallFrame540x960(benchmark::State& state) {
    engine::TestRuntime::Options options;
    options.renderer = true;
    options.width = kW;
    options.height = kH;
    engine::TestRuntime rt(options);
    engine::Log::SetConsole(false);
    if (!museum_setup::LoadContent()) {
        state.SkipWithError("imported tables or the hall layout missing");
        return;
    }
    SaveStore& store = museum_setup::StartServices();
    store.CreateNewGame(false);
    museum_setup::FillHall(*GameData::museumInfo());
    rt.LoadScene("MuseumScene");
    EventHandler::CallAfterSceneLoadEvent();
    rt.Step();
    int lit = 0;
    for (const auto& [id, b] : GameData::boothInstanceDic)
        lit += b->lightObject && b->lightObject->activeSelf();
    auto* tourists = engine::GameObject::Find("MuseumScene/TouristManager")->GetComponent<TouristManager>();
    tourists->StopAllRoutines();
    for (int i = 0; i < 10; ++i) tourists->SpawnOne();
    rt.Step(60);  // they walk in
    for (auto _ : state) rt.Step();
    state.counters["lit"] = lit;
    state.counters["tourists"] = tourists->currentTouristCount;
}
BENCHMARK(BM_MuseumHallFrame540x960)->Unit(benchmark::kMicrosecond);

// One rest: income, ageing, the seal, the day's resets and the save written, then the settlement
// opened. The curator's state is made anew between runs (a day ends once per museum load).
void BM_MuseumDoRestWithSave(benchmark::State& state) {
    engine::TestRuntime rt;
    engine::Log::SetConsole(false);
    if (!museum_setup::LoadContent()) {
        state.SkipWithError("imported tables or the hall layout missing");
        return;
    }
    SaveStore& store = museum_setup::StartServices();
    store.CreateNewGame(false);
    museum_setup::FillHall(*GameData::museumInfo());
    for (auto _ : state) {
        state.PauseTiming();
        GameData::museumInfo()->sealValue = 60;
        GameData::museumInfo()->SetTodayTaskIsComplete(true);
        auto* o = engine::GameObject::Create("LobbyPlayer");
        auto* player = o->AddComponent<LobbyPlayer>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(player->DoRest(SettleType::休整, 0));
        state.PauseTiming();
        engine::Destroy(o);
        rt.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MuseumDoRestWithSave)->Unit(benchmark::kMicrosecond);

}  // namespace
