// UI frame cost on the software renderer, and what unchanged text costs per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/host/test_runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/text/text_render.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"

// Counts heap allocations so a benchmark can report them per iteration.
namespace {
std::atomic<long long> gAllocations{0};
}

// Replaces the allocator for the whole program, so allocations inside the engine and the libraries
// are counted too. Array new is included, as its default form calls this one; the over-aligned
// forms are not.
void* operator new(std::size_t n) {
    // Relaxed order is enough: only the total matters, and no other data is published through the
    // counter.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, while operator new must return a real pointer, so a
    // request for 0 becomes 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// GCC takes the replaced operator's free() for a mismatch with the new it replaces.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Memory from the operator new above comes from malloc, so both forms of delete must release it
// with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace engine;

// A screen of 200 widgets (panels, rounded buttons, bars) and 50 labels in a grid.
void BuildBusyScreen() {
    Canvas* canvas = ui::CreateCanvas("Canvas", 0);
    GameObject* root = canvas->gameObject();
    auto* bg = ui::CreateUiObject("Background", root)->AddComponent<Image>();
    bg->color = Color{0x1b, 0x16, 0x11};
    GameObject* grid = ui::CreateUiObject("Grid", root);
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {200, 150};
    g->spacing = {12, 12};
    g->padding = {20, 20, 20, 20};
    for (int i = 0; i < 200; ++i) {
        GameObject* cell = ui::CreateUiObject("Cell" + std::to_string(i), grid, false);
        auto* img = cell->AddComponent<Image>();
        img->color = Color{0x3a, 0x2f, 0x23};
        // The three remainders mix the variants: cell 12 is rounded and bordered, cell 20 is a
        // bordered button, and cell 60 is all three.
        img->cornerRadius = (i % 3 == 0) ? 18 : 0;
        img->borderWidth = (i % 4 == 0) ? 3 : 0;
        img->borderColor = Color{0x8c, 0x6b, 0x3e};
        if (i % 5 == 0) cell->AddComponent<Button>();
        if (i < 50) {
            auto* t = ui::CreateUiObject("Label", cell)->AddComponent<Text>();
            // The index makes all 50 strings different, so no label can reuse the rendered text of
            // another.
            t->text = "展品 " + std::to_string(i) + " 封印值+3";
            t->fontSize = 30;
            t->alignment = TextAnchor::MiddleCenter;
            t->color = Color{0xe3, 0xd4, 0xb9};
        }
    }
}

void BM_UiFrame(benchmark::State& state) {
    TestRuntime::Options o;
    o.renderer = true;
    // Width and height come from the Args pairs at the registration, in that order.
    o.width = static_cast<int>(state.range(0));
    o.height = static_cast<int>(state.range(1));
    TestRuntime rt(o);
    SceneManager::RegisterScene("Bench", [](Scene&) { BuildBusyScreen(); });
    rt.LoadScene("Bench");
    rt.Step(3);  // first layout and text rasterising happen here
    // Read after the warm-up steps, so only allocations made during the timed frames enter the
    // average.
    long long before = gAllocations.load();
    for (auto _ : state) rt.Step();
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiFrame)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

void BM_TextCacheHit(benchmark::State& state) {
    TextStyle style;
    style.fontSize = 36;
    const std::string text = "今日献祭任务未完成，躺平将会-30封印值";
    // The first call fills the cache. The loop repeats it with the same text, style, scale and
    // width; a change to just one side would turn the hits into misses.
    TextCache::Get(text, style, 1.0f, 800);
    long long before = gAllocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(TextCache::Get(text, style, 1.0f, 800));
    state.counters["allocs_per_get"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextCacheHit);

// A label drawn again with nothing changed: the label keeps its block and asks nobody.
void BM_UnchangedLabel(benchmark::State& state) {
    TestRuntime rt;
    SceneManager::RegisterScene("Bench", [](Scene&) {
        Canvas* c = ui::CreateCanvas("Canvas", 0);
        auto* t = ui::CreateUiObject("Label", c->gameObject())->AddComponent<Text>();
        t->text = "金币不足，无法购买";
    });
    rt.LoadScene("Bench");
    rt.Step();
    // The path begins with the scene name, followed by the canvas and the label as created above.
    Text* t = GameObject::Find("Bench/Canvas/Label")->GetComponent<Text>();
    // Lays the text out once with the same arguments as the loop, so the loop sees a label for
    // which nothing has changed.
    t->Rendered(0.5f, 540);
    long long before = gAllocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(t->Rendered(0.5f, 540));
    state.counters["allocs_per_draw"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UnchangedLabel);

}  // namespace
