// The museum hall on the software renderer at 540 x 960: one whole frame with every area open,
// 16 lit exhibits, 10 tourists walking and the HUD, still and under a camera that pans and zooms,
// each against three full-frame memory passes measured in the same run (x_floor); and the day's
// end by a rest, the save included, beside a durable write of the same save bytes.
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
#include "engine/input/input.hpp"
#include "engine/runtime/scene.hpp"
#include "floor.hpp"
#include "museum/booth_manager.hpp"
#include "museum/hall/hall_layout.hpp"
#include "museum/lobby_player.hpp"
#include "museum/museum_scene.hpp"
#include "museum/museum_view.hpp"
#include "museum/tourist.hpp"
#include "tests/game/museum_setup.hpp"

namespace {

constexpr int kW = 540, kH = 960;

engine::TestRuntime::Options HallOptions() {
    engine::TestRuntime::Options options;
    options.renderer = true;
    options.width = kW;
    options.height = kH;
    return options;
}

// The filled hall with 10 tourists walked in; false (and the benchmark skipped) without content.
bool OpenHall(engine::TestRuntime& rt, benchmark::State& state) {
    engine::Log::SetConsole(false);
    if (!museum_setup::LoadContent()) {
        state.SkipWithError("imported tables or the hall layout missing");
        return false;
    }
    SaveStore& store = museum_setup::StartServices();
    store.CreateNewGame(false);
    museum_setup::FillHall(*GameData::museumInfo());
    rt.LoadScene("MuseumScene");
    EventHandler::CallAfterSceneLoadEvent();
    rt.Step();
    auto* tourists = engine::GameObject::Find("MuseumScene/TouristManager")->GetComponent<TouristManager>();
    tourists->StopAllRoutines();
    for (int i = 0; i < 10; ++i) tourists->SpawnOne();
    rt.Step(60);  // they walk in
    state.counters["tourists"] = tourists->currentTouristCount;
    return true;
}

void BM_MuseumHallFrame540x960(benchmark::State& state) {
    engine::TestRuntime rt(HallOptions());
    if (!OpenHall(rt, state)) return;
    int lit = 0;
    for (const auto& [id, b] : GameData::boothInstanceDic)
        lit += b->lightObject && b->lightObject->activeSelf();
    floors::FramePasses passes(kW, kH);
    floors::VersusFloor versus(state, floors::Seconds([&] { passes.Run(); }));
    for (auto _ : state) rt.Step();
    state.counters["lit"] = lit;
}
BENCHMARK(BM_MuseumHallFrame540x960)->Unit(benchmark::kMicrosecond);

// The same hall while the mouse drags it one way and back (60 px each way) and the wheel turns a
// notch every 10 frames, in and out: the smoothing, the clamp, the world-anchored markers and the
// full redraw all run.
void BM_MuseumHallPanZoomFrame540x960(benchmark::State& state) {
    engine::TestRuntime rt(HallOptions());
    if (!OpenHall(rt, state)) return;
    const engine::Vec2 at{220, 430};
    engine::Input::InjectPointerDown(-1, at);
    rt.Step();
    int frame = 0;
    floors::FramePasses passes(kW, kH);
    {
        floors::VersusFloor versus(state, floors::Seconds([&] { passes.Run(); }));
        for (auto _ : state) {
            const float phase = static_cast<float>(frame % 120) / 120.0f;
            const float dx = (phase < 0.5f ? phase : 1 - phase) * 240 - 60;
            engine::Input::InjectPointerMove(-1, {at.x + dx, at.y + dx * 0.5f});
            if (frame % 10 == 0) engine::Input::InjectScroll(frame % 240 < 120 ? 1.0f : -1.0f);
            rt.Step();
            ++frame;
        }
    }
    engine::Input::InjectPointerUp(-1, at);
    rt.Step();
    auto* view = MuseumViewControl::Instance();
    state.counters["zoom"] = view ? view->currentZoom : 0;
}
BENCHMARK(BM_MuseumHallPanZoomFrame540x960)->Unit(benchmark::kMicrosecond);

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
    // Beside it, the least a durable save of the same bytes takes (its file and folder flushed).
    const std::string bytes = store.CurrentSaveText();
    state.counters["safe_write_floor_us"] =
        1e6 *
        floors::Seconds([&] { floors::SafeWrite(store.SavePath().parent_path() / "floor.json", bytes); });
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
