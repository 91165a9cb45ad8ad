/*
 * Plays music through one looping source and effects through a pool of sources lent out and
 * returned by a timed coroutine. Clips are loaded by name from the resources that
 * RegisterGameAudio fills, so awakening must come before playback. Volume settings are linear and
 * turned into decibels for the mixer; SetBGMVolume also starts, pauses and resumes the music, and
 * PlayBGM relies on it for that. While disabled, both play calls do nothing, and SetDisable
 * remembers whether music was running.
 */
#include "ui/audio_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_runtime.hpp"
#include "engine/base/log.hpp"
#include "engine/base/prefs.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/runtime.hpp"
#include "ui/audio_content.hpp"

namespace {

constexpr const char* kBgmGroup = "BGM";
constexpr const char* kSfxGroup = "SFX";
constexpr const char* kBgmParam = "BGMVol";
constexpr const char* kSfxParam = "SFXVol";

engine::AudioClipPtr LoadClip(std::string_view name) {
    return engine::Resources::Load<engine::AudioClip>("Audio/" + std::string(name));
}

}  // namespace

void AudioManager::OnSingletonAwake() {
    engine::AudioRuntime::Install();
    engine::AudioMixer::AddGroup(kBgmGroup, kBgmParam);
    engine::AudioMixer::AddGroup(kSfxGroup, kSfxParam);
    if (!engine::AudioDevice::IsOpen()) engine::AudioDevice::Open(engine::Runtime::IsHeadless());
    // One clip stands for the whole set: if it is registered, the folder is not scanned again.
    if (!engine::Resources::Exists("Audio/dianji")) RegisterGameAudio();
    // The first tracks render on workers while the login screen shows, so nothing stalls later.
    if (engine::AudioDevice::IsOpen() && !engine::AudioDevice::IsSilent())
        engine::AudioClips::Prewarm({"BGM_zhanting", "BGM_map", "BGM_guanqia", "BGM_zhushi"});

    bgmSource = std::make_unique<engine::AudioSource>(kBgmGroup);
    bgmSource->loop = true;
    for (int i = 0; i < sfxPoolSize; ++i) {
        sfxSources.push_back(std::make_unique<engine::AudioSource>(kSfxGroup));
        // The deque holds bare pointers into sfxSources, which keeps ownership; every source
        // starts idle.
        idleSources.push_back(sfxSources.back().get());
    }
    SetBGMVolume(engine::prefs::GetFloat(kBgmParam, kDefaultVolume));
    SetSFXVolume(engine::prefs::GetFloat(kSfxParam, kDefaultVolume));
}

void AudioManager::OnDestroy() {
    if (!IsRegisteredInstance()) return;
    // Waiting ReturnWhenDone routines hold raw source pointers, so they stop before the sources
    // are freed; idleSources empties before its owners for the same reason.
    StopAllRoutines();
    idleSources.clear();
    sfxSources.clear();
    bgmSource.reset();
}

void AudioManager::SetBGMVolume(float volume) {
    bgmSettingVolume = volume;
    if (!bgmSource) return;
    if (volume <= 0.01f) {
        engine::AudioMixer::SetFloat(kBgmParam, engine::AudioMixer::kMinDb);
        if (bgmSource->IsPlaying()) bgmSource->Pause();
        return;
    }
    // Converts linear amplitude to decibels: 0.7 gives about -3.1 dB, and the cutoff of 0.01 above
    // corresponds to -40 dB.
    engine::AudioMixer::SetFloat(kBgmParam, 20.0f * std::log10(volume));
    if (!bgmSource->IsPlaying() && !disable && bgmSource->clip) {
        // Music paused by a zero volume resumes where it stopped.
        if (bgmSource->IsPaused())
            bgmSource->UnPause();
        else
            bgmSource->Play();
    }
}

void AudioManager::SetSFXVolume(float volume) {
    sfxSettingVolume = volume;
    // log10(0) is minus infinity, which the mixer takes as its floor.
    engine::AudioMixer::SetFloat(kSfxParam, 20.0f * std::log10(std::clamp(volume, 0.0f, 1.0f)));
}

void AudioManager::PlayBGM(std::string_view name) {
    if (disable || !bgmSource) return;
    auto clip = LoadClip(name);
    if (!clip) {
        engine::Log::Warning("BGM not found: " + std::string(name));
        return;
    }
    // A new track replaces the old one; the same track keeps playing where it is.
    if (bgmSource->clip != clip) bgmSource->Stop();
    bgmSource->clip = clip;
    bgmSource->loop = true;
    // This call does the starting. At 0.01 or below the clip is only assigned, and plays once the
    // volume is raised.
    if (bgmSettingVolume > 0.01f) SetBGMVolume(bgmSettingVolume);
}

void AudioManager::StopBGM() {
    if (bgmSource) bgmSource->Stop();
}

void AudioManager::PlaySFX(std::string_view name) {
    if (disable) return;
    auto clip = LoadClip(name);
    // With all 20 sources busy, a further effect is dropped rather than cutting one off.
    if (!clip || sfxSettingVolume <= 0 || idleSources.empty()) return;
    SetSFXVolume(sfxSettingVolume);
    engine::AudioSource* source = idleSources.front();
    idleSources.pop_front();
    source->clip = clip;
    source->loop = false;
    source->Play();
    StartRoutine(ReturnWhenDone(source, clip->Length()));
}

engine::Routine AudioManager::ReturnWhenDone(engine::AudioSource* source, float seconds) {
    // Real time: the sound plays in real time, whatever the game's time scale.
    co_await engine::WaitForSecondsRealtime{seconds};
    source->Stop();
    source->clip.reset();
    // Joins the back while PlaySFX takes from the front, so the pool is used in rotation.
    idleSources.push_back(source);
}

int AudioManager::PlayingEffects() const {
    return static_cast<int>(
        std::count_if(sfxSources.begin(), sfxSources.end(), [](const auto& s) { return s->IsPlaying(); }));
}

void AudioManager::SetDisable(bool value) {
    // Repeating the current value must do nothing: a second disable would find the music paused
    // and overwrite wasBgmPlaying with false.
    if (value == disable || !bgmSource) return;
    if (value) {
        wasBgmPlaying = bgmSource->IsPlaying();
        disable = true;
        engine::AudioMixer::SetFloat(kBgmParam, engine::AudioMixer::kMinDb);
        engine::AudioMixer::SetFloat(kSfxParam, engine::AudioMixer::kMinDb);
        bgmSource->Pause();
        return;
    }
    // Volumes go back while still disabled, so that this alone starts no music that was not playing.
    if (bgmSettingVolume > 0) SetBGMVolume(bgmSettingVolume);
    if (sfxSettingVolume > 0) SetSFXVolume(sfxSettingVolume);
    disable = false;
    if (wasBgmPlaying && bgmSource->clip) {
        if (bgmSettingVolume > 0.01f) {
            if (bgmSource->IsPaused())
                bgmSource->UnPause();
            else if (!bgmSource->IsPlaying())
                bgmSource->Play();
        } else {
            bgmSource->Play();
        }
    }
}

void AudioManager::Save() {
    // A key never stored is written as the default, 0.7. The live volumes are not consulted.
    engine::prefs::SetFloat(kBgmParam, engine::prefs::GetFloat(kBgmParam, kDefaultVolume));
    engine::prefs::SetFloat(kSfxParam, engine::prefs::GetFloat(kSfxParam, kDefaultVolume));
    engine::prefs::Save();
}

void AudioManager::Save(float bgmVol, float sfxVol) {
    engine::prefs::SetFloat(kBgmParam, bgmVol);
    engine::prefs::SetFloat(kSfxParam, sfxVol);
    engine::prefs::Save();
}
