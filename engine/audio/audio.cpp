/*
 * Plays synthesised clips by mixing a table of voices into 16-bit buffers, from SDL's callback or
 * when Mix is called. Play renders or awaits the clip, takes a channel number from the free list
 * and fills the voice at that index. The mixer then advances the voice while TickAll advances the
 * source's own clock, so timing also works with no device. The audio thread shares the voice
 * table, so it is changed through WithVoices while a device runs. Open builds the table and free
 * list; Close takes every source's channel away before emptying them.
 */
#include "engine/audio/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

namespace engine {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kInitialChannels = 48;

struct DeviceState {
    bool open = false;
    bool silent = false;
    // True when Open initialised SDL's audio subsystem itself; Close shuts it down only in that
    // case.
    bool ownsSubsystem = false;
    int generation = 1;
    // Size of the voice table. Channel numbers run from 0 to channels - 1, and freeChannels holds
    // those that no source owns.
    int channels = 0;
    std::vector<int> freeChannels;
    SDL_AudioDeviceID device = 0;
    // What SDL granted, which may differ from the two requested; the mixer uses it as its frame
    // stride.
    int deviceChannels = 2;
};
// Never destroyed: clips held by other static registries are freed after this file's statics
// at exit, and their destructors still look at the device and the voices.
DeviceState& Dev() {
    static auto* d = new DeviceState;
    return *d;
}

// One playing sound. Touched by the audio thread only under the device lock.
struct Voice {
    // Borrowed from a clip's Pcm; the clip's destructor deactivates voices that still point here.
    const std::int16_t* samples = nullptr;  // interleaved, the clip's own channel count
    std::size_t frames = 0, pos = 0;
    int sourceChannels = 2;
    float gain = 1;
    bool active = false, loop = false, paused = false;
};
std::vector<Voice>& Voices() {
    static auto* v = new std::vector<Voice>;
    return *v;
}

// Mixes every active voice into the device buffer (S16, interleaved), saturating.
void MixInto(void*, Uint8* stream, int len) {
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int outChannels = Dev().deviceChannels;
    const std::size_t frames = static_cast<std::size_t>(len) / sizeof(std::int16_t) / outChannels;
    // Float sums may pass the 16-bit range until the final clamp, so loud voices do not wrap
    // around. One buffer per thread, because Mix can run this on a caller's thread.
    static thread_local std::vector<float> acc;
    acc.assign(frames * outChannels, 0.0f);
    for (Voice& v : Voices()) {
        if (!v.active || v.paused || v.frames == 0) continue;
        for (std::size_t f = 0; f < frames; ++f) {
            // Checked before reading: a one-shot that ends inside the buffer adds nothing more,
            // while a loop wraps with no gap.
            if (v.pos >= v.frames) {
                if (!v.loop) {
                    v.active = false;
                    break;
                }
                v.pos = 0;
            }
            const std::int16_t* in = v.samples + v.pos * v.sourceChannels;
            // Output channels beyond the source's last one repeat it, so a mono clip sounds in
            // both ears.
            for (int c = 0; c < outChannels; ++c)
                acc[f * outChannels + c] += in[std::min(c, v.sourceChannels - 1)] * v.gain;
            ++v.pos;
        }
    }
    for (std::size_t i = 0; i < acc.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768.0f, 32767.0f));
}

// Runs f on the voice table with the audio thread held off.
template <class F>
void WithVoices(F&& f) {
    auto& d = Dev();
    // The silent device has id 0 and no callback thread, so there is nothing to lock.
    if (d.device) SDL_LockAudioDevice(d.device);
    f(Voices());
    if (d.device) SDL_UnlockAudioDevice(d.device);
}

// Resizing can move the table, so it must happen under the lock or the callback could be walking
// freed memory.
void GrowVoices(int count) {
    WithVoices([&](std::vector<Voice>& v) { v.resize(static_cast<std::size_t>(count)); });
}

void HaltVoice(int c) {
    WithVoices([&](std::vector<Voice>& v) {
        if (c >= 0 && c < static_cast<int>(v.size())) v[static_cast<std::size_t>(c)].active = false;
    });
}

struct Group {
    std::string name, param;
    float db = 0;
};
std::vector<Group>& Groups() {
    static std::vector<Group> g;
    return g;
}

std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> s;
    return s;
}

// factories knows how to build a clip and cache holds those already built; mutex guards both. The
// transparent comparator lets lookups take a string_view directly.
struct Registry {
    std::mutex mutex;
    std::map<std::string, AudioClips::Factory, std::less<>> factories;
    std::map<std::string, AudioClipPtr, std::less<>> cache;
};
Registry& Reg() {
    static Registry r;
    return r;
}

// Longer clips than this render on a worker so that starting them never stalls a frame.
constexpr float kAsyncRenderSeconds = 1.0f;

// Takes a number from the free list, growing the table by 16 when none is left so that a new sound
// is not refused. Growing from 48 adds 48 to 63, pushed in reverse so that 48 comes off first.
// Returns -1 when the device is closed.
int AcquireChannel() {
    auto& d = Dev();
    if (!d.open) return -1;
    if (d.freeChannels.empty()) {
        int grown = d.channels + 16;
        GrowVoices(grown);
        for (int c = grown - 1; c >= d.channels; --c) d.freeChannels.push_back(c);
        d.channels = grown;
    }
    int c = d.freeChannels.back();
    d.freeChannels.pop_back();
    return c;
}

void SetVoicePaused(int c, bool paused) {
    if (c < 0) return;
    WithVoices([&](std::vector<Voice>& v) {
        if (c < static_cast<int>(v.size())) v[static_cast<std::size_t>(c)].paused = paused;
    });
}

// Silences the voice before its number becomes available again. A number must come back only once,
// or two sources would share a voice; ReleaseChannel ensures that by setting channel_ to -1.
void ReturnChannel(int c) {
    auto& d = Dev();
    if (c < 0 || !d.open) return;
    HaltVoice(c);
    d.freeChannels.push_back(c);
}

}  // namespace

// ---- AudioClip ----

AudioClip::AudioClip(std::string name, float lengthSeconds, std::function<synth::Pcm()> render)
    : name_(std::move(name)), length_(lengthSeconds), render_(std::move(render)) {}

AudioClip::~AudioClip() {
    // The worker runs Samples on this object, so it must finish before the members go away.
    if (pending_.valid()) pending_.wait();
    // Halts any voice still playing the samples before they go away.
    if (const std::int16_t* mine = pcm_.samples.data(); mine && Dev().open)
        WithVoices([&](std::vector<Voice>& voices) {
            for (Voice& v : voices)
                if (v.samples == mine) v.active = false;
        });
}

// Holds the mutex for the whole render, so a second caller waits for the result instead of
// rendering again. pcm_ does not change afterwards, which keeps the returned reference usable
// outside the lock for the clip's lifetime.
const synth::Pcm& AudioClip::Samples() {
    std::lock_guard lock(mutex_);
    if (!rendered_) {
        if (render_) pcm_ = render_();
        // Set after pcm_ is filled, because Rendered reads this flag without taking the mutex.
        rendered_ = true;
    }
    return pcm_;
}

void AudioClip::RenderAsync() {
    std::lock_guard lock(mutex_);
    if (rendered_ || pending_.valid()) return;
    // The async policy forces a real thread; a deferred task would run only when waited for. The
    // worker blocks on mutex_ until this assignment is done and the lock is released.
    pending_ = std::async(std::launch::async, [this] { Samples(); });
}

const synth::Pcm* AudioClip::Playable() {
    if (!Dev().open) return nullptr;
    const synth::Pcm& pcm = Samples();
    return pcm.samples.empty() || pcm.channels <= 0 ? nullptr : &pcm;
}

// ---- AudioClips ----

void AudioClips::Register(const std::string& name, Factory factory) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    r.factories[name] = std::move(factory);
    // Makes the next Load use the new factory; sources that hold the old clip keep it.
    r.cache.erase(name);
}

void AudioClips::RegisterRecipe(const std::string& name, const synth::Recipe& recipe) {
    // Both lambdas outlive this call, so they copy the recipe. The length comes from it too, and
    // is therefore known before any rendering.
    Register(name, [name, recipe] {
        return std::make_shared<AudioClip>(name, recipe.duration,
                                           [recipe] { return synth::Render(recipe, kSampleRate); });
    });
}

int AudioClips::RegisterFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    int count = 0;
    std::vector<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") paths.push_back(e.path());
    // A folder that cannot be opened yields an end iterator, so the loop above is simply skipped
    // and the error shows here.
    if (ec) {
        Log::Warning("音频配方目录无法读取: " + dir.string());
        return 0;
    }
    // Directory order is unspecified; sorting makes the order of registrations and warnings
    // repeatable.
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
        std::string error;
        auto text = files::ReadText(p, &error);
        synth::Recipe recipe;
        if (!text || !synth::ParseRecipe(*text, recipe, &error)) {
            Log::Warning("音频配方无效: " + p.filename().string() + " " + error);
            continue;
        }
        RegisterRecipe(p.stem().string(), recipe);
        ++count;
    }
    return count;
}

bool AudioClips::Has(std::string_view name) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    return r.factories.find(name) != r.factories.end();
}

// Copies the factory and runs it outside the lock, so a factory may use the registry without
// deadlocking. Two threads can then build the same clip at once; emplace keeps the first and both
// callers receive it. A null result is not cached, so a later call tries again.
AudioClipPtr AudioClips::Load(std::string_view name) {
    auto& r = Reg();
    Factory factory;
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.cache.find(name); it != r.cache.end()) return it->second;
        auto f = r.factories.find(name);
        if (f == r.factories.end()) return nullptr;
        factory = f->second;
    }
    AudioClipPtr clip = factory ? factory() : nullptr;
    if (!clip) return nullptr;
    std::lock_guard lock(r.mutex);
    return r.cache.emplace(std::string(name), clip).first->second;
}

void AudioClips::Prewarm(const std::vector<std::string>& names) {
    for (const auto& n : names)
        if (auto c = Load(n)) c->RenderAsync();
}

void AudioClips::Clear() {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    r.factories.clear();
    r.cache.clear();
}

// ---- AudioDevice ----

bool AudioDevice::Open(bool silent) {
    auto& d = Dev();
    // After a fallback d.silent is true, so a later Open(false) tries the real device again.
    // Changing mode goes through Close, and sources get a channel again at their next start.
    if (d.open) {
        if (d.silent == silent) return true;
        Close();
    }
    // The silent device is our own mixer with no output: nobody hears it, so no SDL device
    // (nor its audio thread) is opened; Mix can still be called on it.
    auto openReal = [&]() -> bool {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            d.ownsSubsystem = true;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = MixInto;
        // Only the channel count may differ from the request. SDL converts rate and format itself,
        // so the mixer can rely on kSampleRate and 16-bit samples.
        d.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (d.device == 0) return false;
        d.deviceChannels = std::max<int>(1, have.channels);
        return true;
    };
    d.deviceChannels = 2;
    if (!silent && !openReal()) {
        Log::Warning(std::string("无法打开音频设备，改为静音运行: ") + SDL_GetError());
        silent = true;
    }
    d.open = true;
    d.silent = silent;
    ++d.generation;
    GrowVoices(kInitialChannels);
    d.channels = kInitialChannels;
    // SDL opens a device paused; the callback first runs after this call, when the voice table
    // already exists.
    if (d.device) SDL_PauseAudioDevice(d.device, 0);
    d.freeChannels.clear();
    // Pushed from high to low so that channel 0 is handed out first.
    for (int c = d.channels - 1; c >= 0; --c) d.freeChannels.push_back(c);
    return true;
}

void AudioDevice::Close() {
    auto& d = Dev();
    if (!d.open) return;
    // Sources keep their state and clock; they only lose their channels.
    for (AudioSource* s : Sources()) s->channel_ = -1;
    // Once this returns the callback no longer runs, so the table can be cleared without the lock.
    if (d.device) SDL_CloseAudioDevice(d.device);
    d.device = 0;
    Voices().clear();
    d.open = false;
    ++d.generation;
    d.freeChannels.clear();
    d.channels = 0;
    if (d.ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.ownsSubsystem = false;
    }
}

void AudioDevice::Mix(std::int16_t* out, int frames) {
    if (frames <= 0) return;
    // out must hold this much: 512 frames in stereo are 512 * 2 * 2 = 2048 bytes.
    const int bytes = frames * Dev().deviceChannels * static_cast<int>(sizeof(std::int16_t));
    if (!Dev().open) {
        std::memset(out, 0, static_cast<std::size_t>(bytes));
        return;
    }
    // The lock keeps the callback from advancing the same voices. Frames mixed here are consumed,
    // so a real device would skip them.
    WithVoices([&](std::vector<Voice>&) { MixInto(nullptr, reinterpret_cast<Uint8*>(out), bytes); });
}

int AudioDevice::OutputChannels() { return Dev().deviceChannels; }

bool AudioDevice::IsOpen() { return Dev().open; }
bool AudioDevice::IsSilent() { return Dev().silent; }
int AudioDevice::SampleRate() { return kSampleRate; }
int AudioDevice::Generation() { return Dev().generation; }

// ---- AudioMixer ----

void AudioMixer::AddGroup(const std::string& group, const std::string& param) {
    for (auto& g : Groups())
        if (g.name == group) return;
    Groups().push_back({group, param, 0.0f});
}

bool AudioMixer::SetFloat(std::string_view param, float db) {
    for (auto& g : Groups()) {
        if (g.param != param) continue;
        // NaN and both infinities count as mute; the upper limit of 20 dB is a gain of 10.
        g.db = std::isfinite(db) ? std::clamp(db, kMinDb, 20.0f) : kMinDb;
        // Voices carry a copy of their gain, so those already sounding need the new product pushed
        // to them.
        AudioSource::RefreshVolumes();
        return true;
    }
    return false;
}

bool AudioMixer::GetFloat(std::string_view param, float& db) {
    for (auto& g : Groups())
        if (g.param == param) {
            db = g.db;
            return true;
        }
    return false;
}

float AudioMixer::GroupGain(std::string_view group) {
    for (auto& g : Groups())
        if (g.name == group) return DbToGain(g.db);
    return 1.0f;
}

// -20 dB gives 0.1. The floor returns true silence where the formula would still give 0.0001.
float AudioMixer::DbToGain(float db) { return db <= kMinDb ? 0.0f : std::pow(10.0f, db / 20.0f); }

void AudioMixer::Reset() {
    Groups().clear();
    AudioSource::RefreshVolumes();
}

// ---- AudioSource ----

AudioSource::AudioSource(std::string group) : group_(std::move(group)) { Sources().push_back(this); }

AudioSource::~AudioSource() {
    ReleaseChannel();
    auto& s = Sources();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

void AudioSource::SetGroup(std::string group) {
    group_ = std::move(group);
    ApplyVolume();
}

void AudioSource::Play() {
    ReleaseChannel();
    if (!clip) {
        state_ = State::Stopped;
        return;
    }
    // The source counts as playing even if no voice starts below, and TickAll then ends it by the
    // clock alone.
    state_ = State::Playing;
    time_ = 0;
    waitingForSamples_ = false;
    if (!AudioDevice::IsOpen()) return;
    // Nobody hears the silent device: long clips are not worth rendering for it.
    if (AudioDevice::IsSilent() && !clip->Rendered() && clip->Length() > kAsyncRenderSeconds) return;
    // A long clip starts later, from TickAll, once its worker has finished; a clip of one second
    // or less is rendered right here.
    if (!clip->Rendered() && clip->Length() > kAsyncRenderSeconds) {
        clip->RenderAsync();
        waitingForSamples_ = true;
        return;
    }
    StartChannel();
}

void AudioSource::StartChannel() {
    waitingForSamples_ = false;
    const synth::Pcm* pcm = clip ? clip->Playable() : nullptr;
    if (!pcm) return;
    channel_ = AcquireChannel();
    if (channel_ < 0) return;
    const float gain = Gain();
    const bool paused = state_ == State::Paused;
    WithVoices([&](std::vector<Voice>& voices) {
        Voice& v = voices[static_cast<std::size_t>(channel_)];
        // gain and loop are snapshots. Later gain changes arrive through ApplyVolume, while a
        // changed loop reaches the voice at the next start.
        v = Voice{pcm->samples.data(), pcm->Frames(), 0, pcm->channels, gain, true, loop, paused};
    });
}

void AudioSource::Stop() {
    ReleaseChannel();
    waitingForSamples_ = false;
    state_ = State::Stopped;
    time_ = 0;
}

void AudioSource::Pause() {
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    // With no channel this is ignored, so pausing also works without a device.
    SetVoicePaused(channel_, true);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    SetVoicePaused(channel_, false);
}

// volume is a public field, so it is clamped on use; a new value is heard at the next start or
// volume refresh.
float AudioSource::Gain() const { return std::clamp(volume, 0.0f, 1.0f) * AudioMixer::GroupGain(group_); }

void AudioSource::ApplyVolume() {
    if (channel_ < 0) return;
    const float gain = Gain();
    WithVoices([&](std::vector<Voice>& voices) {
        if (channel_ < static_cast<int>(voices.size()))
            voices[static_cast<std::size_t>(channel_)].gain = gain;
    });
}

void AudioSource::ReleaseChannel() {
    if (channel_ >= 0) ReturnChannel(channel_);
    channel_ = -1;
}

void AudioSource::TickAll(float dt) {
    // Copy: stopping a source never adds or removes one, but be safe against callbacks later.
    std::vector<AudioSource*> all = Sources();
    for (AudioSource* s : all) {
        if (s->state_ != State::Playing || !s->clip) continue;
        if (s->waitingForSamples_ && s->clip->Rendered() && AudioDevice::IsOpen()) s->StartChannel();
        // A negative step counts as zero, so clocks do not run backwards.
        s->time_ += std::max(0.0f, dt);
        float len = s->clip->Length();
        // Keeps a zero length out of fmod; such a clip counts as playing until Stop.
        if (len <= 0) continue;
        if (s->time_ >= len) {
            // Keeping the remainder avoids drift: a 2 s loop at 2.3 s continues at 0.3 s.
            if (s->loop)
                s->time_ = std::fmod(s->time_, len);
            else
                s->Stop();
        }
    }
}

void AudioSource::RefreshVolumes() {
    for (AudioSource* s : Sources()) s->ApplyVolume();
}

int AudioSource::PlayingCount() {
    int n = 0;
    for (AudioSource* s : Sources()) n += s->IsPlaying() ? 1 : 0;
    return n;
}

}  // namespace engine

namespace engine {
namespace {
// The constant exists for its initialiser, which registers the hook during static initialisation.
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Engine, [] {
    AudioMixer::Reset();
    AudioClips::Clear();
});
}  // namespace
}  // namespace engine
