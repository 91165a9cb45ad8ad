// World rendering on the software renderer: a 60 x 75 tile layer under lights, alone and as
// part of a busy ruins-like frame with sprites and a HUD.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/host/test_runtime.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"

namespace {

using namespace engine;

// Builds the map both frame benchmarks draw. All floor tiles share one sprite and all wall tiles
// another, so the layer has 4500 tiles but just two textures.
std::shared_ptr<TileLayer> MakeLayer() {
    auto floor = Sprite::Whole(Texture::Create(32, 32, Color{0x4a, 0x3c, 0x2c}), 32);
    auto wall = Sprite::Whole(Texture::Create(32, 32, Color{0x22, 0x1c, 0x15}), 32);
    // A little texture so chunks are not flat colour.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x * 7 + y * 3) % 11 == 0) floor->texture->SetPixel(x, y, Color{0x55, 0x46, 0x33});
    // Apply comes after the last SetPixel, so the speckle pattern is complete before any tile uses
    // the sprite.
    floor->texture->Apply();
    auto layer = std::make_shared<TileLayer>(60, 75, 32);
    // Walls fall on columns 0, 9 to 54 and rows 0, 7 to 70, which leaves rooms 8 wide and 6 high;
    // the last column of rooms is 5 wide and the last row 4 high.
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 60; ++x) layer->SetTile(x, y, (x % 9 == 0 || y % 7 == 0) ? wall : floor);
    return layer;
}

void BuildRuins(bool withHud) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // About the middle of the 60 x 75 layer. The lamps, figures and ring below are placed around
    // this same point, so moving the camera means moving them too.
    cam->SetPosition({30, 37, 0});
    cam->AddComponent<Camera2D>()->orthographicSize = 8;
    GameObject* map = GameObject::Create("Tilemap");
    map->AddComponent<TilemapRenderer>()->layer = MakeLayer();
    GameObject* global = GameObject::Create("GlobalLight");
    auto* gl = global->AddComponent<Light2D>();
    gl->type = Light2D::Type::Global;
    gl->color = Color{70, 60, 55};
    for (int i = 0; i < 8; ++i) {
        GameObject* l = GameObject::Create("Lamp" + std::to_string(i));
        // Two rows of four lamps: lamp 5 has column 1 and row 1 and stands at (28, 40).
        l->SetPosition({24.0f + (i % 4) * 4.0f, 32.0f + (i / 4) * 8.0f, 0});
        auto* light = l->AddComponent<Light2D>();
        light->color = Color{255, 196, 120};
        light->pointLightInnerRadius = 0.5f;
        light->pointLightOuterRadius = 4.0f;
    }
    // The plain benchmark stops here with the map, the global light and eight lamps; everything
    // below is the extra load of the busy frame.
    if (!withHud) return;
    auto figure = Sprite::Whole(Texture::Create(48, 64, Color{0xe3, 0xd4, 0xb9}), 48);
    for (int i = 0; i < 30; ++i) {
        GameObject* s = GameObject::Create("Figure" + std::to_string(i));
        // Five rows of six, 2.5 apart: figure 29 lands at (35.5, 41).
        s->SetPosition({23.0f + (i % 6) * 2.5f, 31.0f + (i / 6) * 2.5f, 0});
        s->AddComponent<SpriteRenderer>()->sprite = figure;
    }
    auto* ring = GameObject::Create("Poison")->AddComponent<OutsideCircleRenderer>();
    ring->center = {30, 37};
    ring->radius = 6;
    ring->unlit = true;
    Canvas* hud = ui::CreateCanvas("HUD", 10);
    for (int i = 0; i < 40; ++i) {
        GameObject* o = ui::CreateUiObject("Widget" + std::to_string(i), hud->gameObject(), false);
        // Five rows of eight. A step of 120 by 100 around 100 x 80 widgets leaves gaps of 20, so
        // they do not overlap.
        o->GetComponent<RectTransform>()->Place({0, 1}, {60.0f + (i % 8) * 120, -80.0f - (i / 8) * 100},
                                                {100, 80});
        auto* img = o->AddComponent<Image>();
        img->color = Color{0x3a, 0x2f, 0x23, 220};
        img->cornerRadius = 14;
        // Only the first twelve widgets carry text, the numbers 0 to 77 in steps of seven.
        if (i < 12) {
            auto* t = ui::CreateUiObject("Text", o)->AddComponent<Text>();
            t->text = std::to_string(i * 7);
            t->alignment = TextAnchor::MiddleCenter;
        }
    }
}

void RunFrames(benchmark::State& state, bool hud) {
    TestRuntime::Options o;
    o.renderer = true;
    o.width = 540;
    o.height = 960;
    TestRuntime rt(o);
    // hud is captured by value, because the registered builder runs later, when LoadScene asks for
    // it.
    SceneManager::RegisterScene("Ruins", [hud](Scene&) { BuildRuins(hud); });
    rt.LoadScene("Ruins");
    // Three untimed steps keep the work of the first frames out of the measured loop.
    rt.Step(3);
    for (auto _ : state) rt.Step();
}

void BM_TileLayerWithLights(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_TileLayerWithLights)->Unit(benchmark::kMillisecond);

void BM_BusyRuinsFrame(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_BusyRuinsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
