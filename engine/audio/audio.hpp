#pragma once
// Audio on SDL's audio device with a small mixer of our own: clips by name, mixer groups with
// volumes in decibels, and sources. Every clip is synthesised, so no decoder is ever needed.
//
// Everything works without an audio device: sources keep their playing state and clock, and
// clips know their length from the recipe, so game rules behave the same headless. With a
// device open, sources play on mixer channels. Headless runs open the silent device, which mixes
// only when asked.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/synth.hpp"

namespace engine {

// A sound: its length is known up front, its samples are rendered on first play.
class AudioClip {
  public:
    AudioClip(std::string name, float lengthSeconds, std::function<synth::Pcm()> render);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    bool Rendered() const { return rendered_.load(); }
    // Renders now if it has not been rendered yet.
    const synth::Pcm& Samples();
    // Starts rendering on a worker thread (no change once rendered or started).
    void RenderAsync();
    // The samples to play on the open device (rendered on demand); null without a device or samples.
    const synth::Pcm* Playable();

  private:
    std::string name_;
    float length_;
    std::function<synth::Pcm()> render_;
    std::mutex mutex_;
    std::atomic<bool> rendered_{false};
    std::future<void> pending_;
    synth::Pcm pcm_;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

// Registry of clips by name. Loading the same name twice gives the same clip.
class AudioClips {
  public:
    using Factory = std::function<AudioClipPtr()>;
    static void Register(const std::string& name, Factory factory);
    static void RegisterRecipe(const std::string& name, const synth::Recipe& recipe);
    // Registers every "*.json" recipe in the folder under its file name without extension;
    // returns how many were registered. Broken recipes are logged and skipped.
    static int RegisterFolder(const std::filesystem::path& dir);
    static bool Has(std::string_view name);
    // None when the name is unknown.
    static AudioClipPtr Load(std::string_view name);
    // Renders the named clips on a worker thread so the first play does not stall a frame.
    static void Prewarm(const std::vector<std::string>& names);
    static void Clear();
};

// The output device. Without one every call still works, silently.
class AudioDevice {
  public:
    // silent = no output at all (headless). A real device that cannot open falls back to it.
    static bool Open(bool silent);
    static void Close();
    static bool IsOpen();
    static bool IsSilent();
    static int SampleRate();
    // Mixes the next frames of every playing source into out (interleaved, OutputChannels() per
    // frame): what the device plays. Tests call it on the silent device, which has no output.
    static void Mix(std::int16_t* out, int frames);
    static int OutputChannels();
    // Changes whenever the device is reopened; clips rebuild their chunks on it.
    static int Generation();
};

// Groups of sources and their exposed volume parameters in decibels.
class AudioMixer {
  public:
    static constexpr float kMinDb = -80.0f;
    // Adds a group (no change when it exists) whose volume parameter is named param.
    static void AddGroup(const std::string& group, const std::string& param);
    // false when no group exposes the parameter.
    static bool SetFloat(std::string_view param, float db);
    static bool GetFloat(std::string_view param, float& db);
    // Linear gain of a group (1 for an unknown or empty group name).
    static float GroupGain(std::string_view group);
    static void Reset();
    static float DbToGain(float db);
};

// A player of one clip at a time, routed to a mixer group.
class AudioSource {
  public:
    explicit AudioSource(std::string group = {});
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    AudioClipPtr clip;
    bool loop = false;
    float volume = 1.0f;

    const std::string& Group() const { return group_; }
    void SetGroup(std::string group);

    // Starts the clip from its beginning; nothing without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    // Seconds into the clip.
    float Time() const { return time_; }

    // Advances every source's clock; one-shot sources stop at the end of their clip.
    static void TickAll(float dt);
    // Re-applies group volumes to every sounding channel.
    static void RefreshVolumes();
    static int PlayingCount();

  private:
    friend class AudioDevice;
    enum class State { Stopped, Playing, Paused };
    void ApplyVolume();
    float Gain() const;
    void StartChannel();
    void ReleaseChannel();

    std::string group_;
    State state_ = State::Stopped;
    float time_ = 0;
    int channel_ = -1;
    bool waitingForSamples_ = false;
};

}  // namespace engine
