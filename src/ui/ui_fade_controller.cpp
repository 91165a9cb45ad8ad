/*
 * Drives a canvas group's alpha from a routine that raises it to 1, waits, lowers it to 0 and
 * deactivates the object; with isFadeOut off it ends at 1 and the object stays shown.
 */
#include "ui/ui_fade_controller.hpp"

#include <algorithm>

#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"

void UIFadeController::Play() {
    gameObject()->SetActive(true);
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    // Two running fades would both write the same alpha.
    if (fadeRoutine.IsRunning()) StopRoutine(fadeRoutine);
    fadeRoutine = StartRoutine(Fade());
}

engine::Routine UIFadeController::Fade() {
    auto set = [this](float a) {
        if (auto* g = canvasGroup.get()) g->alpha = a;
    };
    set(0);
    float t = 0;
    // A time of 0 skips the loop and with it the division.
    while (t < fadeInTime) {
        t += engine::Time::deltaTime();
        set(std::clamp(t / fadeInTime, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
    set(1);
    if (!isFadeOut) co_return;
    co_await engine::WaitForSeconds{stayTime};
    t = 0;
    while (t < fadeOutTime) {
        t += engine::Time::deltaTime();
        set(1 - std::clamp(t / fadeOutTime, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
    set(0);
    gameObject()->SetActive(false);
}
