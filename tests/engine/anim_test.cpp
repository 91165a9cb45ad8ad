/*
 * Exercises the figure animation code from JSON text to pixels. One small recipe is parsed afresh
 * for most tests, then its clips are sampled directly, stepped through an animator's tracks in
 * fixed time steps, and finally drawn into an SDL surface in memory whose pixels are counted. The
 * arm's position and colour matter to the drawing test, and the clip lengths and key values to the
 * timing tests, so a change to the recipe moves the expected numbers.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/anim/figure.hpp"
#include "engine/base/log.hpp"
#include "engine/render/camera_math.hpp"
#include "engine/render/renderer2d.hpp"

namespace {

using namespace engine;

// A body with a head, and an arm sticking out to the right only, so that flipping shows.
constexpr const char* kFigure = R"({
  "name": "tester",
  "parts": [
    {"name": "body", "shape": "roundrect", "center": [0, 0.5], "size": [0.6, 1.0], "radius": 0.1,
     "pivot": [0, -0.5], "color": "#804020"},
    {"name": "head", "parent": "body", "shape": "circle", "center": [0, 1.25], "radius": 0.25, "color": "#e3d4b9"},
    {"name": "arm", "parent": "body", "shape": "polygon", "center": [0.6, 0.6],
     "points": [[-0.3, -0.1], [0.3, -0.1], [0.3, 0.1], [-0.3, 0.1]], "color": "#2040ff"}
  ],
  "clips": {
    "idle": {"length": 1.0, "keys": [
      {"t": 0, "part": "body", "scale": [1, 1]},
      {"t": 0.5, "part": "body", "scale": [1.1, 0.9]},
      {"t": 1.0, "part": "body", "scale": [1, 1]}]},
    "die": {"length": 0.5, "keys": [{"t": 0, "alpha": 1}, {"t": 0.5, "alpha": 0, "offset": [0, -0.2]}]}
  }
})";

// Uses EXPECT rather than ASSERT because gtest's fatal checks only work in functions returning
// void. After a parse failure the caller still gets a non-null recipe, so later checks may fail as
// well.
FigureRecipePtr Figure() {
    auto f = std::make_shared<FigureRecipe>();
    std::string error;
    EXPECT_TRUE(ParseFigure(kFigure, *f, &error)) << error;
    return f;
}

TEST(AnimFigure, ParsesAndRejects) {
    auto f = Figure();
    EXPECT_EQ(f->parts.size(), 3u);
    EXPECT_FLOAT_EQ(f->ClipLength("idle"), 1.0f);
    EXPECT_FLOAT_EQ(f->ClipLength("missing"), 0.0f);
    const char* bad[] = {
        "nope",
        R"({"parts": [{"name": "a", "shape": "star"}]})",
        R"({"parts": [{"name": "a", "parent": "ghost"}]})",
        R"({"parts": [{"name": "a", "shape": "polygon", "points": [[0, 0], [1, 1]]}]})",
        R"({"parts": [{"name": "a", "color": "#12"}]})",
        R"({"clips": {"x": {"length": 0}}})",
    };
    // Recipe and error text are new on each pass, so a message left by an earlier bad input cannot
    // satisfy the check for this one.
    for (const char* b : bad) {
        FigureRecipe r;
        std::string error;
        EXPECT_FALSE(ParseFigure(b, r, &error)) << b;
        EXPECT_FALSE(error.empty());
    }
}

TEST(AnimFigure, PosesBetweenKeys) {
    auto f = Figure();
    const FigureClip& idle = *f->Clip("idle");
    // A sample exactly on a key returns that key's value: the middle key sets y to 0.9, and
    // halfway towards it from 1 gives 0.95.
    EXPECT_FLOAT_EQ(idle.Sample("body", 0.5f).scale.y, 0.9f);
    EXPECT_FLOAT_EQ(idle.Sample("body", 0.25f).scale.y, 0.95f);  // eased, symmetric at the middle
    EXPECT_FLOAT_EQ(idle.Sample("head", 0.5f).scale.y, 1.0f);    // unkeyed parts keep their rest pose
    const FigureClip& die = *f->Clip("die");
    EXPECT_FLOAT_EQ(die.Sample("", 2.0f).alpha, 0.0f);  // past the end: the last key holds
    EXPECT_FLOAT_EQ(die.Sample("", 0.5f).offset.y, -0.2f);
}

TEST(AnimFigure, TracksLoopCompleteAndScaleTime) {
    FigureAnimator a;
    a.figure = Figure();
    LogCapture log;
    EXPECT_EQ(a.SetAnimation(0, "dance", true), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "dance"));

    int loops = 0;
    TrackEntry* idle = a.SetAnimation(0, "idle", true);
    ASSERT_NE(idle, nullptr);
    idle->onComplete = [&](TrackEntry&) { ++loops; };
    // The clip lasts 1 s, so 2.5 s of updates complete it at 1 s and 2 s and leave the track's
    // time at 0.5 s.
    for (int i = 0; i < 125; ++i) a.Update(0.02f);  // 2.5 s
    EXPECT_EQ(loops, 2);
    EXPECT_NEAR(a.Current(0)->time, 0.5f, 1e-4f);

    int done = 0;
    TrackEntry* die = a.SetAnimation(1, "die", false);
    die->onComplete = [&](TrackEntry&) { ++done; };
    a.timeScale = 2;  // twice as fast: 0.5 s of clip in 0.25 s
    // Each update now advances the clip by 0.04 s, so 13 of them reach 0.52 s, just past the 0.5 s
    // end.
    for (int i = 0; i < 13; ++i) a.Update(0.02f);
    EXPECT_EQ(done, 1);
    for (int i = 0; i < 50; ++i) a.Update(0.02f);
    EXPECT_EQ(done, 1) << "a one-shot completes once";
    EXPECT_TRUE(a.Current(1)->complete);
    EXPECT_FLOAT_EQ(a.PoseOf("").alpha, 0.0f);
    EXPECT_FLOAT_EQ(a.AnimationDuration("die"), 0.5f);

    // A completion callback may start the next clip on its own track.
    a.timeScale = 1;
    TrackEntry* again = a.SetAnimation(1, "die", false);
    // The entry being replaced here is the one whose callback is running, so the animator has to
    // cope with its track changing in the middle of an update. The 30 updates cover 0.6 s, enough
    // to pass the end of the 0.5 s clip.
    again->onComplete = [&](TrackEntry&) { a.SetAnimation(1, "idle", true); };
    for (int i = 0; i < 30; ++i) a.Update(0.02f);
    EXPECT_EQ(a.Current(1)->animation, "idle");
}

// Counts the arm's blue pixels left and right of the figure's centre line.
std::pair<int, int> BlueSides(SDL_Surface* s) {
    int left = 0, right = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // The pitch is in bytes and may include padding, so a row is stepped by pitch / 4
            // four-byte pixels rather than by the width.
            Uint32 px = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
            Uint8 r, g, b;
            SDL_GetRGB(px, s->format, &r, &g, &b);
            // The arm's #2040ff has red 32 and blue 255 and passes. The head's blue is 185 and the
            // body's is 32, so neither counts, and nor does the black background.
            if (b > 200 && r < 80) (x < s->w / 2 ? left : right)++;
        }
    SDL_UnlockSurface(s);
    return {left, right};
}

TEST(AnimFigure, DrawsAndFlips) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    Renderer2D r(sdl);
    CameraView view;
    view.position = {0, 1};
    view.orthographicSize = 1.25f;
    view.screen = {100, 100};
    FigureAnimator a;
    a.figure = Figure();
    a.SetAnimation(0, "idle", true);
    for (bool flip : {false, true}) {
        // Without clearing, the arm from the unflipped pass would still be counted in the flipped
        // one.
        r.Clear(Color::Black());
        a.flipX = flip;
        a.Draw(r, view, {0, 0});
        // SDL may queue draw commands, and presenting carries them out, so it must come before the
        // surface's pixels are read.
        SDL_RenderPresent(sdl);
        auto [left, right] = BlueSides(surface);
        SCOPED_TRACE(flip ? "flipped" : "facing right");
        EXPECT_GT(flip ? left : right, 100);
        EXPECT_EQ(flip ? right : left, 0);
    }
    // Order matters: destroying an SDL renderer also frees its textures, so they are forgotten
    // while it still exists, and the surface goes last because the software renderer draws into
    // it.
    ForgetRendererTextures(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
