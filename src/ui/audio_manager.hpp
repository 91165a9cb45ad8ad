#pragma once
// Music and sound effects by clip name: one looping background source and a fixed pool of
// effect sources, routed through the mixer groups "BGM" and "SFX" whose volumes the player sets.
// Lives in the persistent scene.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton_component.hpp"
#include "engine/audio/audio.hpp"

class AudioManager : public SingletonComponent<AudioManager> {
  public:
    static constexpr int sfxPoolSize = 20;
    static constexpr float kDefaultVolume = 0.7f;

    void PlayBGM(std::string_view name);
    void StopBGM();
    void PlaySFX(std::string_view name);
    void SetBGMVolume(float volume);
    void SetSFXVolume(float volume);
    float GetBGMVolume() const { return bgmSettingVolume; }
    float GetSFXVolume() const { return sfxSettingVolume; }
    // Writes the stored preference values back unchanged and flushes the store.
    void Save();
    void Save(float bgmVol, float sfxVol);
    // Mutes everything while a platform page covers the game.
    void SetDisable(bool value);

    bool IsDisabled() const { return disable; }
    const engine::AudioSource& BackgroundSource() const { return *bgmSource; }
    int IdleEffectSources() const { return static_cast<int>(idleSources.size()); }
    int PlayingEffects() const;

  protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;

  private:
    engine::Routine ReturnWhenDone(engine::AudioSource* source, float seconds);

    std::unique_ptr<engine::AudioSource> bgmSource;
    std::vector<std::unique_ptr<engine::AudioSource>> sfxSources;
    std::deque<engine::AudioSource*> idleSources;
    bool disable = false;
    bool wasBgmPlaying = false;
    float bgmSettingVolume = kDefaultVolume;
    float sfxSettingVolume = kDefaultVolume;
};
