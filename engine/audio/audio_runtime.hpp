#pragma once
// Ties audio to the frame loop: source clocks advance on unscaled time (sound plays in real
// time whatever the time scale), and a runtime reset stops every source.
namespace engine {

class AudioRuntime {
  public:
    // Installs the per-frame hook once; later calls do nothing until the runtime is reset.
    static void Install();
};

}  // namespace engine
