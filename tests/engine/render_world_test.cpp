// World drawing through the frame loop: sorting layers before orders, the camera's view,
// confinement to a polygon, and the poison ring's outside mask.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/host/test_runtime.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/scene.hpp"

namespace engine {
namespace {

// Loads a scene with one camera into a runtime that has a renderer. Tests add objects, call Step
// to draw a frame, and read pixels back from the runtime's surface.
class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Listed from back to front: Top is drawn over Default, and Default over Ground.
        SortingLayers::Set({"Ground", "Default", "Top"});
        SceneManager::RegisterScene("World", [](Scene&) {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->AddComponent<Camera2D>()->orthographicSize = 5;
        });
        ASSERT_NE(rt.LoadScene("World"), nullptr);
        // The scene function has its own local cam and captures nothing, so the member is filled
        // by looking the object up by path.
        cam = GameObject::Find("World/Main Camera");
    }
    // The layer list is static and would otherwise carry over into other tests.
    void TearDown() override { SortingLayers::Set({"Default"}); }

    SpriteRenderer* Square(const char* name, Color c, Vec2 at, const char* layer, int order) {
        GameObject* o = GameObject::Create(name);
        o->SetPosition({at.x, at.y, 0});
        auto* s = o->AddComponent<SpriteRenderer>();
        s->sprite = Sprite::Whole(Texture::Create(4, 4, c), 4);  // one world unit
        s->SetSortingLayer(layer);
        s->sortingOrder = order;
        return s;
    }
    // Decodes the pixel through the surface's own format, so the channel order does not matter,
    // but it must use 4 bytes per pixel.
    Color At(int x, int y) {
        auto* p = static_cast<std::uint8_t*>(rt.surface()->pixels) + y * rt.surface()->pitch + x * 4;
        SDL_PixelFormat* f = rt.surface()->format;
        Uint32 v;
        std::memcpy(&v, p, 4);
        Color c;
        SDL_GetRGBA(v, f, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    TestRuntime rt{[] {
        TestRuntime::Options o;
        o.renderer = true;
        return o;
    }()};
    GameObject* cam = nullptr;
};

TEST_F(WorldTest, LayersComeBeforeOrdersAndTheCameraCentresTheView) {
    Square("Red", {255, 0, 0}, {0, 0}, "Default", 100);
    Square("Green", {0, 255, 0}, {0, 0}, "Top", -5);
    Square("Blue", {0, 0, 255}, {0, 0}, "Ground", 500);
    rt.Step();
    Color c = At(270, 480);  // the screen centre shows world (0, 0)
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.r, 0);
    // Moving the camera two units right puts the squares left of centre.
    cam->SetPosition({2, 0, 0});
    rt.Step();
    EXPECT_EQ(At(270, 480).g, 0);
    // An orthographic size of 5 is half the view's height, so 960 pixels show 10 units, 96 pixels
    // each. The squares' centre lands at 270 - 192 = 78.
    float ppu = 960 / 10.0f;
    EXPECT_EQ(At(static_cast<int>(270 - 2 * ppu), 480).g, 255);
}

TEST_F(WorldTest, ConfinerKeepsTheViewInsideTheShape) {
    auto* conf = cam->AddComponent<CameraConfiner2D>();
    conf->SetPolygon({{0, 0}, {0, 40}, {30, 40}, {30, 0}});
    cam->SetPosition({-50, 100, 0});
    rt.Step();
    Vector3 p = cam->position();
    Vec2 he = cam->GetComponent<Camera2D>()->View().HalfExtents();
    // The camera starts beyond the upper-left corner and is pulled back until the view just fits:
    // with half extents of 2.8125 and 5 it ends at (2.8125, 35).
    EXPECT_FLOAT_EQ(p.x, he.x);
    EXPECT_FLOAT_EQ(p.y, 40 - he.y);
}

TEST_F(WorldTest, PoisonRingColoursOnlyOutsideTheCircle) {
    auto* ring = GameObject::Create("Poison")->AddComponent<OutsideCircleRenderer>();
    ring->center = {0, 0};
    ring->radius = 2;
    ring->color = {200, 0, 0, 255};
    ring->edgeWidth = 0;
    rt.Step();
    EXPECT_EQ(At(270, 480).r, 0);  // inside
    EXPECT_EQ(At(5, 5).r, 200);    // far outside
}

}  // namespace
}  // namespace engine
