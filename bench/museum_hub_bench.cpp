// The museum hall under a moving camera on the software renderer at 540 x 960: every frame the
// mouse drags the hall one way and back and the wheel turns, so the smoothing, the clamp, the
// world-anchored markers and the full redraw all run. Read against BM_MuseumHallFrame540x960
// (museum_bench.cpp, the still hall) and BM_Floor_ThreeFramePasses/540/960 (floor_bench.cpp).
#include <benchmark/benchmark.h>

#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/scene.hpp"
#include "museum/museum_view.hpp"
#include "museum/tourist.hpp"
#include "tests/game/museum_setup.hpp"

namespace {

void BM_MuseumHallPanZoomFrame540x960(benchmark::State& state) {
    engine::TestRuntime::Options options;
    options.renderer = true;
    options.width = 540;
    options.height = 960;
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
    auto* tourists = engine::GameObject::Find("MuseumScene/TouristManager")->GetComponent<TouristManager>();
    tourists->StopAllRoutines();
    for (int i = 0; i < 10; ++i) tourists->SpawnOne();
    rt.Step(60);
    const engine::Vec2 at{220, 430};
    engine::Input::InjectPointerDown(-1, at);
    rt.Step();
    int frame = 0;
    for (auto _ : state) {
        // A slow sway of 60 px each way and a notch of the wheel every 10 frames, in and out.
        const float phase = static_cast<float>(frame % 120) / 120.0f;
        const float dx = (phase < 0.5f ? phase : 1 - phase) * 240 - 60;
        engine::Input::InjectPointerMove(-1, {at.x + dx, at.y + dx * 0.5f});
        if (frame % 10 == 0) engine::Input::InjectScroll(frame % 240 < 120 ? 1.0f : -1.0f);
        rt.Step();
        ++frame;
    }
    engine::Input::InjectPointerUp(-1, at);
    rt.Step();
    auto* view = MuseumViewControl::Instance();
    state.counters["zoom"] = view ? view->currentZoom : 0;
}
BENCHMARK(BM_MuseumHallPanZoomFrame540x960)->Unit(benchmark::kMicrosecond);

}  // namespace
