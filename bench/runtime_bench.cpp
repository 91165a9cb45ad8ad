// One headless frame of 500 objects with three components each, and routine-heavy frames.
#include <benchmark/benchmark.h>

#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/runtime/scene.hpp"

namespace {

// Reads and writes the position every frame, so the cost of changing a transform is part of the
// measurement.
struct Mover : engine::Component {
    float v = 1;
    void Update() override {
        auto p = gameObject()->localPosition();
        p.x += v * 0.016f;
        gameObject()->SetLocalPosition(p);
    }
};
// LateUpdate takes back what Update added, so n returns to its start after a frame that calls both
// once and does not grow with the number of iterations.
struct Counter : engine::Component {
    int n = 0;
    void Update() override { ++n; }
    void LateUpdate() override { --n; }
};
struct Physics : engine::Component {
    float y = 0;
    void FixedUpdate() override { y += 0.02f; }
};

void BM_Frame500Objects(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestRuntime rt;
    for (int i = 0; i < 500; ++i) {
        auto* o = engine::GameObject::Create("O" + std::to_string(i));
        o->AddComponent<Mover>();
        o->AddComponent<Counter>();
        o->AddComponent<Physics>();
    }
    // Two untimed steps leave the first-frame work of the new components out of the loop.
    rt.Step(2);
    for (auto _ : state) rt.Step();
}
BENCHMARK(BM_Frame500Objects)->Unit(benchmark::kMicrosecond);

// Never finishes by itself. Each lap waits once by time and once by frame, so both kinds of
// waiting are exercised.
engine::Routine Ticker() {
    for (;;) {
        co_await engine::WaitForSeconds{0.1f};
        co_await engine::NextFrame{};
    }
}

void BM_Frame500Routines(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestRuntime rt;
    for (int i = 0; i < 500; ++i) {
        // The Counter is here mainly as an owner, since a routine is started on a component.
        auto* c = engine::GameObject::Create("R")->AddComponent<Counter>();
        c->StartRoutine(Ticker());
    }
    rt.Step(2);
    for (auto _ : state) rt.Step();
}
BENCHMARK(BM_Frame500Routines)->Unit(benchmark::kMicrosecond);

}  // namespace
namespace {
void BM_LoadUnload500(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestRuntime rt;
    // The builder is registered once but runs at every load, so each iteration creates 500
    // objects, 1500 components and 500 routines.
    engine::SceneManager::RegisterScene("Big", [](engine::Scene&) {
        for (int i = 0; i < 500; ++i) {
            auto* o = engine::GameObject::Create("O");
            o->AddComponent<Mover>();
            o->AddComponent<Counter>();
            o->AddComponent<Physics>()->StartRoutine(Ticker());
        }
    });
    for (auto _ : state) {
        engine::Scene* s = rt.LoadScene("Big");
        // Unloading is timed along with loading, and it keeps scenes from piling up between
        // iterations.
        rt.UnloadScene(s);
    }
}
BENCHMARK(BM_LoadUnload500)->Unit(benchmark::kMillisecond);
}  // namespace
