#include "engine/audio/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/base/files.hpp"
#include "engine/base/log.hpp"

namespace engine {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kInitialChannels = 48;

struct DeviceState {
    bool open = false;
    bool silent = false;
    bool ownsSubsystem = false;
    int generation = 1;
    int channels = 0;
    std::vector<int> freeChannels;
};
DeviceState& Dev() {
    static DeviceState d;
    return d;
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

int AcquireChannel() {
    auto& d = Dev();
    if (!d.open) return -1;
    if (d.freeChannels.empty()) {
        int grown = d.channels + 16;
        Mix_AllocateChannels(grown);
        for (int c = grown - 1; c >= d.channels; --c) d.freeChannels.push_back(c);
        d.channels = grown;
    }
    int c = d.freeChannels.back();
    d.freeChannels.pop_back();
    return c;
}

void ReturnChannel(int c) {
    auto& d = Dev();
    if (c < 0 || !d.open) return;
    Mix_HaltChannel(c);
    d.freeChannels.push_back(c);
}

}  // namespace

// ---- AudioClip ----

AudioClip::AudioClip(std::string name, float lengthSeconds, std::function<synth::Pcm()> render)
    : name_(std::move(name)), length_(lengthSeconds), render_(std::move(render)) {}

AudioClip::~AudioClip() {
    if (pending_.valid()) pending_.wait();
    if (chunk_) {
        // Halts any channel still playing it before the samples go away.
        if (Dev().open && chunkDevice_ == Dev().generation)
            Mix_FreeChunk(chunk_);
        else
            SDL_free(chunk_);
    }
}

const synth::Pcm& AudioClip::Samples() {
    std::lock_guard lock(mutex_);
    if (!rendered_) {
        if (render_) pcm_ = render_();
        rendered_ = true;
    }
    return pcm_;
}

void AudioClip::RenderAsync() {
    std::lock_guard lock(mutex_);
    if (rendered_ || pending_.valid()) return;
    pending_ = std::async(std::launch::async, [this] { Samples(); });
}

Mix_Chunk* AudioClip::Chunk() {
    auto& d = Dev();
    if (!d.open) return nullptr;
    if (chunk_ && chunkDevice_ == d.generation) return chunk_;
    if (chunk_) SDL_free(chunk_);
    chunk_ = nullptr;
    const synth::Pcm& pcm = Samples();
    if (pcm.samples.empty()) return nullptr;
    // The chunk borrows our samples; they live as long as this clip.
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm.samples.data())),
                               static_cast<Uint32>(pcm.samples.size() * sizeof(std::int16_t)));
    chunkDevice_ = d.generation;
    return chunk_;
}

// ---- AudioClips ----

void AudioClips::Register(const std::string& name, Factory factory) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    r.factories[name] = std::move(factory);
    r.cache.erase(name);
}

void AudioClips::RegisterRecipe(const std::string& name, const synth::Recipe& recipe) {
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
    if (ec) {
        Log::Warning("音频配方目录无法读取: " + dir.string());
        return 0;
    }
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
    if (d.open) {
        if (d.silent == silent) return true;
        Close();
    }
    auto tryOpen = [&](bool dummy) -> bool {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            if (dummy) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            d.ownsSubsystem = true;
        } else if (dummy) {
            const char* cur = SDL_GetCurrentAudioDriver();
            if (!cur || std::string_view(cur) != "dummy") {
                if (SDL_AudioInit("dummy") != 0) return false;
            }
        }
        return Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) == 0;
    };
    bool ok = tryOpen(silent);
    if (!ok && !silent) {
        Log::Warning(std::string("无法打开音频设备，改为静音运行: ") + Mix_GetError());
        silent = true;
        ok = tryOpen(true);
    }
    if (!ok) {
        Log::Warning(std::string("音频不可用: ") + SDL_GetError());
        return false;
    }
    d.open = true;
    d.silent = silent;
    ++d.generation;
    d.channels = Mix_AllocateChannels(kInitialChannels);
    d.freeChannels.clear();
    for (int c = d.channels - 1; c >= 0; --c) d.freeChannels.push_back(c);
    return true;
}

void AudioDevice::Close() {
    auto& d = Dev();
    if (!d.open) return;
    Mix_HaltChannel(-1);
    // Sources keep their state and clock; they only lose their channels.
    for (AudioSource* s : Sources()) s->channel_ = -1;
    Mix_CloseAudio();
    d.open = false;
    ++d.generation;
    d.freeChannels.clear();
    d.channels = 0;
    if (d.ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.ownsSubsystem = false;
    }
}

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
        g.db = std::isfinite(db) ? std::clamp(db, kMinDb, 20.0f) : kMinDb;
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
    state_ = State::Playing;
    time_ = 0;
    waitingForSamples_ = false;
    if (!AudioDevice::IsOpen()) return;
    // Nobody hears the silent device: long clips are not worth rendering for it.
    if (AudioDevice::IsSilent() && !clip->Rendered() && clip->Length() > kAsyncRenderSeconds) return;
    if (!clip->Rendered() && clip->Length() > kAsyncRenderSeconds) {
        clip->RenderAsync();
        waitingForSamples_ = true;
        return;
    }
    StartChannel();
}

void AudioSource::StartChannel() {
    waitingForSamples_ = false;
    Mix_Chunk* chunk = clip ? clip->Chunk() : nullptr;
    if (!chunk) return;
    channel_ = AcquireChannel();
    if (channel_ < 0) return;
    ApplyVolume();
    if (Mix_PlayChannel(channel_, chunk, loop ? -1 : 0) < 0)
        ReleaseChannel();
    else if (state_ == State::Paused)
        Mix_Pause(channel_);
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
    if (channel_ >= 0) Mix_Pause(channel_);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    if (channel_ >= 0) Mix_Resume(channel_);
}

void AudioSource::ApplyVolume() {
    if (channel_ < 0) return;
    float v = std::clamp(volume, 0.0f, 1.0f) * AudioMixer::GroupGain(group_);
    Mix_Volume(channel_, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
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
        s->time_ += std::max(0.0f, dt);
        float len = s->clip->Length();
        if (len <= 0) continue;
        if (s->time_ >= len) {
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
