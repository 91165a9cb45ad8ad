/*
 * Sends hand-made SDL events and injected input to Input, then reads back keys, pointers, pinch
 * and typed text. HandleEvent changes the state at once, while BeginFrame opens a new frame: it
 * drops one-frame flags and lets injected input in. The order of these two calls is what decides
 * each result. Input is static, so the fixture resets the engine before and after every test.
 */
#include "engine/input/input.hpp"

#include <gtest/gtest.h>

#include "engine/base/reset.hpp"

namespace engine {
namespace {

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Scancode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = k;
    return e;
}

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::ResetAll(); }
    void TearDown() override { engine::ResetAll(); }
};

TEST_F(InputTest, KeysFeedTheMoveVector) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        Vec2 want;
    };
    // S with D adds up to (1, -1), of length 1.414, so the vector is scaled to length 1 and each
    // part becomes 0.7071.
    const float d = 0.70710678f;
    for (const Case& c :
         {Case{{SDL_SCANCODE_W}, {0, 1}}, Case{{SDL_SCANCODE_LEFT}, {-1, 0}},
          Case{{SDL_SCANCODE_S, SDL_SCANCODE_D}, {d, -d}}, Case{{SDL_SCANCODE_A, SDL_SCANCODE_D}, {0, 0}},
          Case{{SDL_SCANCODE_UP, SDL_SCANCODE_W}, {0, 1}}, Case{{}, {0, 0}}}) {
        // No key-up is ever sent here, so without this reset the keys of the last case would still
        // be held.
        engine::ResetAll();
        for (SDL_Scancode k : c.keys) Input::HandleEvent(Key(SDL_KEYDOWN, k));
        Vec2 v = Input::MoveVector();
        EXPECT_NEAR(v.x, c.want.x, 1e-4f);
        EXPECT_NEAR(v.y, c.want.y, 1e-4f);
    }
    engine::ResetAll();
    Input::HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(Input::GetKeyDown(SDL_SCANCODE_ESCAPE));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_ESCAPE));
}

TEST_F(InputTest, TouchesArePointersButNeverMouseClicks) {
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    ASSERT_NE(Input::FindPointer(7), nullptr);
    EXPECT_TRUE(Input::FindPointer(7)->downThisFrame);
    EXPECT_EQ(Input::FindPointer(-1), nullptr);
    Input::BeginFrame();
    // The lifted finger leaves the count at once but can be found until the next BeginFrame, so
    // that frame can react to upThisFrame.
    Input::HandleEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::FindPointer(7)->upThisFrame);
    Input::BeginFrame();
    EXPECT_EQ(Input::FindPointer(7), nullptr);  // gone after its release frame
}

TEST_F(InputTest, TwoFingersPinchAndOneDoesNot) {
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.4f, 0.5f));
    Input::HandleEvent(Finger(SDL_FINGERMOTION, 1, 0.3f, 0.5f));
    EXPECT_EQ(Input::PinchDelta(), 0);
    Input::BeginFrame();
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 2, 0.6f, 0.5f));
    Input::BeginFrame();
    Input::HandleEvent(Finger(SDL_FINGERMOTION, 2, 0.8f, 0.5f));
    // Finger 1 rests at 0.3 while finger 2 goes from 0.6 to 0.8, so the gap grows from 0.3 to 0.5.
    EXPECT_GT(Input::PinchDelta(), 0);  // apart
    Input::BeginFrame();
    Input::HandleEvent(Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f));
    EXPECT_LT(Input::PinchDelta(), 0);  // together
}

TEST_F(InputTest, InjectedInputArrivesWithTheNextFrame) {
    Input::InjectPointerDown(-1, {100, 200});
    // Injected input waits in line, so nothing shows before BeginFrame.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), (Vec2{100, 200}));
    Input::InjectText("封印");
    Input::BeginFrame();
    EXPECT_EQ(Input::TextTyped(), "封印");
    Input::BeginFrame();
    EXPECT_EQ(Input::TextTyped(), "");
}

}  // namespace
}  // namespace engine
