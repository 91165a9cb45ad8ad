/*
 * Registers a frame hook that ticks all audio sources after late update, and lets it be installed
 * again after a runtime reset.
 */
#include "engine/audio/audio_runtime.hpp"

#include "engine/audio/audio.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/time.hpp"

namespace engine {

void AudioRuntime::Install() {
    static bool installed = false;
    static bool resetHandler = false;
    if (!resetHandler) {
        // Stays true across resets, so handlers do not pile up.
        resetHandler = true;
        Runtime::AddResetHandler([] { installed = false; });
    }
    if (installed) return;
    installed = true;
    Runtime::AddFrameHook(FramePhase::AfterLateUpdate,
                          [] { AudioSource::TickAll(Time::unscaledDeltaTime()); });
}

}  // namespace engine
