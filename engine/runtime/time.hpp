#pragma once
// Frame clock. Scaled time drives gameplay and WaitForSeconds; unscaled time drives real-time waits.
// With a fixed frame step (headless runs and tests) every frame advances exactly that step,
// so "after 0.5 s" lands on a known frame and nothing sleeps.
#include <cstdint>

namespace engine {

class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr double kHeadlessFrameStep = 1.0 / 60.0;
    // Longest frame the scaled clock accepts; a stall beyond it does not replay many fixed steps.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    // Inside FixedUpdate deltaTime() reads the fixed step, as gameplay code expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float fixedTime();
    static float timeScale();
    // Negative values are clamped to 0 (paused).
    static void SetTimeScale(float scale);
    // Frames begun since the last reset; the first frame is 1.
    static std::int64_t frameCount();
    static bool inFixedStep();

    // step > 0: every frame advances exactly step seconds; 0 uses the measured frame time.
    static void SetFixedFrameStep(double step);
    static double fixedFrameStep();

    // Used by the runtime only.
    static void BeginFrame(double measuredDelta);
    static void SetInFixedStep(bool inStep);
    static void AdvanceFixedTime();
    static void Reset();
};

}  // namespace engine
