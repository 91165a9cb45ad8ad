/*
 * Keeps the frame clock in one static record. BeginFrame moves the scaled and unscaled clocks on,
 * while the fixed clock moves only through AdvanceFixedTime. SetInFixedStep switches deltaTime()
 * and time() to the fixed values, so it has to be turned off again after the fixed steps.
 */
#include "engine/runtime/time.hpp"

#include <algorithm>

namespace engine {
namespace {

struct Clock {
    double delta = 0;
    double unscaledDelta = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float scale = 1;
    std::int64_t frames = 0;
    double frameStep = 0;
    bool inFixed = false;
};

Clock& C() {
    static Clock clock;
    return clock;
}

}  // namespace

float Time::deltaTime() { return C().inFixed ? kFixedDeltaTime : static_cast<float>(C().delta); }
float Time::unscaledDeltaTime() { return static_cast<float>(C().unscaledDelta); }
float Time::time() { return static_cast<float>(C().inFixed ? C().fixedTime : C().time); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
double Time::timeAsDouble() { return C().time; }
double Time::unscaledTimeAsDouble() { return C().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::timeScale() { return C().scale; }
void Time::SetTimeScale(float scale) { C().scale = std::max(0.0f, scale); }
std::int64_t Time::frameCount() { return C().frames; }
bool Time::inFixedStep() { return C().inFixed; }
void Time::SetFixedFrameStep(double step) { C().frameStep = std::max(0.0, step); }
double Time::fixedFrameStep() { return C().frameStep; }

void Time::BeginFrame(double measuredDelta) {
    Clock& c = C();
    double real = c.frameStep > 0 ? c.frameStep : std::max(0.0, measuredDelta);
    c.unscaledDelta = real;
    // The cap comes before the scale: a frame of 1 s at scale 2 adds 1/3 * 2, about 0.67 s, to
    // scaled time, while unscaled time gets the full second.
    c.delta = std::min(real, static_cast<double>(kMaximumDeltaTime)) * c.scale;
    c.time += c.delta;
    c.unscaledTime += real;
    ++c.frames;
}

void Time::SetInFixedStep(bool inStep) { C().inFixed = inStep; }
void Time::AdvanceFixedTime() { C().fixedTime += kFixedDeltaTime; }

// Also puts the scale back to 1 and drops a fixed frame step.
void Time::Reset() { C() = Clock{}; }

}  // namespace engine
