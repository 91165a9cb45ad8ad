/*
 * Drives the audio manager inside a test runtime and reads back its volumes, mixer levels, music
 * source and effect sources after each call. The fixture gives every test a new runtime, reloaded
 * preferences and short synthesized clips. Start() then attaches the manager, which takes its
 * volumes from the preferences, so a test that needs stored values writes them before calling it.
 * Mixer levels come back in decibels, 20 * log10(volume), so 0.5 reads about -6.02. Time passes
 * only through Step and RunFor, which lets the tests check positions and finished effects exactly.
 */
#include "ui/audio_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/audio.hpp"
#include "engine/base/log.hpp"
#include "engine/base/prefs.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/volume_slider.hpp"

namespace {

using engine::AudioMixer;

// Short stand-in clips, so that no test renders the real music.
void RegisterStubClips() {
    // Registers a factory under the "Audio/" prefix, while the clip itself carries the bare name
    // that the tests compare. The inner functions may run after this one has returned, so they
    // capture by value; the name pointer stays valid because it refers to a string literal.
    auto stub = [](const char* name, float seconds) {
        engine::Resources::Register<engine::AudioClip>("Audio/" + std::string(name), [name, seconds] {
            return std::make_shared<engine::AudioClip>(name, seconds, [seconds] {
                engine::synth::Recipe r;
                r.duration = seconds;
                r.layers.push_back({});
                // The note takes up the first half of the clip.
                r.layers.back().notes.push_back({0, seconds * 0.5f, 72, 1});
                return engine::synth::Render(r, 8000);
            });
        });
    };
    // The lengths matter to the tests: the click is over within a run of 0.3 seconds, while the
    // music outlasts the runs and so does not loop back to a smaller time.
    stub("dianji", 0.25f);
    stub("chushou", 0.5f);
    stub("BGM_zhanting", 4.0f);
    stub("BGM_map", 4.0f);
}

// Uses EXPECT because gtest's ASSERT cannot return from a function with a result. An unknown
// parameter records a failure and the test goes on with the value 0.
float Db(const char* param) {
    float db = 0;
    EXPECT_TRUE(AudioMixer::GetFloat(param, db));
    return db;
}

class AudioManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The runtime comes first because it provides the data directory that the preferences are
        // then read from.
        rt = std::make_unique<engine::TestRuntime>();
        engine::prefs::Reload();  // the fresh data directory's preferences, not the last test's
        RegisterStubClips();
    }
    void TearDown() override {
        // The runtime ends before the preferences are read again and the device is closed, so the
        // manager is gone by then.
        rt.reset();
        engine::prefs::Reload();
        engine::AudioDevice::Close();
    }
    // Kept apart from SetUp so that a test can store preferences first. The step lets the manager
    // start up, and Instance() must be set by then because it is dereferenced.
    AudioManager& Start() {
        engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
            s.CreateObject("AudioManager")->AddComponent<AudioManager>();
        });
        rt->Step();
        return *AudioManager::Instance();
    }
    std::unique_ptr<engine::TestRuntime> rt;
};

TEST_F(AudioManagerTest, FirstStartPlaysAtSevenTenthsOnBothChannels) {
    AudioManager& audio = Start();
    EXPECT_FLOAT_EQ(audio.GetBGMVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio.GetSFXVolume(), 0.7f);
    // 20 * log10(0.7) is about -3.098.
    EXPECT_NEAR(Db("BGMVol"), -3.098f, 0.01f);
    EXPECT_NEAR(Db("SFXVol"), -3.098f, 0.01f);
    EXPECT_EQ(audio.IdleEffectSources(), AudioManager::sfxPoolSize);
}

TEST_F(AudioManagerTest, StoredVolumesAreLoaded) {
    // Written before Start(), as the manager is expected to pick these up when it starts.
    engine::prefs::SetFloat("BGMVol", 0.25f);
    engine::prefs::SetFloat("SFXVol", 0.0f);
    AudioManager& audio = Start();
    EXPECT_FLOAT_EQ(audio.GetBGMVolume(), 0.25f);
    EXPECT_NEAR(Db("BGMVol"), -12.04f, 0.01f);
    // The logarithm of zero has no finite value, so the level is clamped to the mixer's minimum.
    EXPECT_FLOAT_EQ(Db("SFXVol"), AudioMixer::kMinDb) << "zero is the mixer's lowest level";
    audio.PlaySFX("dianji");
    EXPECT_EQ(audio.PlayingEffects(), 0) << "no effect plays at volume 0";
}

TEST_F(AudioManagerTest, MusicSliderAtZeroPausesAndRaisingItResumes) {
    AudioManager& audio = Start();
    audio.PlayBGM("BGM_zhanting");
    ASSERT_TRUE(audio.BackgroundSource().IsPlaying());
    EXPECT_TRUE(audio.BackgroundSource().loop);
    rt->RunFor(1.0);
    // Remembered so that the end of the test can tell resuming from restarting and from running on
    // silently.
    const float before = audio.BackgroundSource().Time();
    EXPECT_GT(before, 0.9f);

    audio.SetBGMVolume(0);
    EXPECT_FLOAT_EQ(Db("BGMVol"), AudioMixer::kMinDb);
    EXPECT_TRUE(audio.BackgroundSource().IsPaused());
    // A second passes while paused. Had the source only been muted, its time would be about 2
    // instead of about 1 afterwards.
    rt->RunFor(1.0);
    audio.SetBGMVolume(0.005f);  // still at most 0.01: stays paused
    EXPECT_FALSE(audio.BackgroundSource().IsPlaying());

    audio.SetBGMVolume(0.5f);
    EXPECT_TRUE(audio.BackgroundSource().IsPlaying());
    EXPECT_NEAR(audio.BackgroundSource().Time(), before, 0.02f) << "resumes where it stopped";
    EXPECT_NEAR(Db("BGMVol"), -6.02f, 0.01f);
}

TEST_F(AudioManagerTest, BackgroundTracks) {
    AudioManager& audio = Start();
    // The capture has to exist before the call whose warning it should catch.
    engine::LogCapture log;
    audio.PlayBGM("BGM_nowhere");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "BGM not found: BGM_nowhere"));
    EXPECT_FALSE(audio.BackgroundSource().IsPlaying());

    audio.PlayBGM("BGM_zhanting");
    rt->RunFor(0.5);
    audio.PlayBGM("BGM_zhanting");  // the same track keeps its place
    // A restart on the repeated call would put the time back near 0 instead of about 0.5.
    EXPECT_GT(audio.BackgroundSource().Time(), 0.4f);
    audio.PlayBGM("BGM_map");  // a new one starts from its beginning
    EXPECT_EQ(audio.BackgroundSource().clip->Name(), "BGM_map");
    EXPECT_LT(audio.BackgroundSource().Time(), 0.05f);
    audio.StopBGM();
    EXPECT_FALSE(audio.BackgroundSource().IsPlaying());

    // With the music slider at zero a new track is set but stays silent until raised.
    audio.SetBGMVolume(0);
    audio.PlayBGM("BGM_zhanting");
    EXPECT_FALSE(audio.BackgroundSource().IsPlaying());
    // Raising the volume starts the track that was chosen while the slider stood at zero; no
    // second PlayBGM is needed.
    audio.SetBGMVolume(0.7f);
    EXPECT_TRUE(audio.BackgroundSource().IsPlaying());
}

TEST_F(AudioManagerTest, TwentyOneClicksPlayTwentySoundsAndTheSourcesComeBack) {
    AudioManager& audio = Start();
    // All the clicks fall in the same frame, so no source can finish in between. The 21st finds
    // the pool of 20 empty and is dropped; it neither waits nor cuts off another sound.
    for (int i = 0; i < 21; ++i) audio.PlaySFX("dianji");
    EXPECT_EQ(audio.PlayingEffects(), 20);
    EXPECT_EQ(audio.IdleEffectSources(), 0);
    audio.PlaySFX("chushou");  // dropped too
    EXPECT_EQ(audio.PlayingEffects(), 20);
    // Sources return to the pool as the runtime runs, once their clip of 0.25 seconds has ended.
    rt->RunFor(0.3);  // longer than the click
    EXPECT_EQ(audio.IdleEffectSources(), 20);
    EXPECT_EQ(audio.PlayingEffects(), 0);
    // An unknown name must not take a source out of the pool.
    audio.PlaySFX("missing");
    EXPECT_EQ(audio.IdleEffectSources(), 20);
}

TEST_F(AudioManagerTest, DisableMutesAndRestores) {
    AudioManager& audio = Start();
    audio.SetBGMVolume(0.5f);
    audio.PlayBGM("BGM_zhanting");
    audio.SetDisable(true);
    EXPECT_TRUE(audio.IsDisabled());
    EXPECT_FLOAT_EQ(Db("BGMVol"), AudioMixer::kMinDb);
    EXPECT_FLOAT_EQ(Db("SFXVol"), AudioMixer::kMinDb);
    EXPECT_FALSE(audio.BackgroundSource().IsPlaying());
    audio.PlaySFX("dianji");
    // The request is ignored, not kept for later: the old track is still the one set, and it is
    // the one that plays again after enabling.
    audio.PlayBGM("BGM_map");
    EXPECT_EQ(audio.PlayingEffects(), 0);
    EXPECT_EQ(audio.BackgroundSource().clip->Name(), "BGM_zhanting") << "nothing changes while disabled";
    // A repeated call must not record the muted state as the one to restore, or the music would
    // stay silent after the next line.
    audio.SetDisable(true);  // no change

    audio.SetDisable(false);
    // Each channel returns to its own volume, the music to 0.5 and the effects to the default 0.7.
    EXPECT_NEAR(Db("BGMVol"), -6.02f, 0.01f);
    EXPECT_NEAR(Db("SFXVol"), -3.098f, 0.01f);
    EXPECT_TRUE(audio.BackgroundSource().IsPlaying());

    // Music that was stopped before stays stopped.
    audio.StopBGM();
    audio.SetDisable(true);
    audio.SetDisable(false);
    // Enabling brings back the state from before, so it must not start music by itself.
    EXPECT_FALSE(audio.BackgroundSource().IsPlaying());
}

TEST_F(AudioManagerTest, SavingVolumes) {
    AudioManager& audio = Start();
    // This changes the live volume only; the stored one is still the default 0.7.
    audio.SetBGMVolume(0.2f);  // moved, not saved
    audio.Save();
    EXPECT_FLOAT_EQ(engine::prefs::GetFloat("BGMVol", -1), 0.7f) << "Save() writes the stored values back";
    audio.Save(0.4f, 0.9f);
    EXPECT_FLOAT_EQ(engine::prefs::GetFloat("BGMVol", -1), 0.4f);
    EXPECT_FLOAT_EQ(engine::prefs::GetFloat("SFXVol", -1), 0.9f);
    // Reloading throws away the values in memory. A value that had not reached the file would come
    // back as the default -1.
    engine::prefs::Reload();
    EXPECT_FLOAT_EQ(engine::prefs::GetFloat("SFXVol", -1), 0.9f) << "flushed to the file";
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItself) {
    AudioManager& first = Start();
    engine::GameObject* dup = engine::GameObject::Create("Another", engine::SceneManager::PersistentScene());
    dup->AddComponent<AudioManager>();
    // The step gives the second manager time to notice the first and remove its whole object, not
    // just the component.
    rt->Step();
    EXPECT_EQ(AudioManager::Instance(), &first);
    EXPECT_EQ(engine::GameObject::Find("Persistent/Another"), nullptr);
}

TEST_F(AudioManagerTest, VolumeSliderShowsAndAppliesItsKindWithoutSaving) {
    engine::prefs::SetFloat("SFXVol", 0.4f);
    // Without a manager the slider shows the stored preference.
    engine::SceneManager::SetupPersistentScene("Persistent");
    rt->Step();
    // The kind is set after the component has been added, so callers run a step before they read
    // the slider's value.
    auto makeSlider = [](const char* name, VolumeSlider::Kind kind) {
        engine::GameObject* o = engine::GameObject::Create(name, engine::SceneManager::PersistentScene());
        auto* slider = o->AddComponent<engine::Slider>();
        o->AddComponent<VolumeSlider>()->kind = kind;
        return slider;
    };
    engine::Slider* lonely = makeSlider("Lonely", VolumeSlider::Kind::SFX);
    rt->Step();
    EXPECT_FLOAT_EQ(lonely->value(), 0.4f);

    // The late manager loads the stored 0.4 for effects, so both sources of the value agree for
    // that kind.
    engine::SceneManager::PersistentScene().CreateObject("AudioManager")->AddComponent<AudioManager>();
    rt->Step();
    AudioManager& audio = *AudioManager::Instance();
    audio.SetBGMVolume(0.9f);
    engine::Slider* music = makeSlider("Music", VolumeSlider::Kind::BGM);
    engine::Slider* effects = makeSlider("Effects", VolumeSlider::Kind::SFX);
    rt->Step();
    // 0.9 was set on the manager and never stored, so this shows that the slider prefers the live
    // volume to the preference.
    EXPECT_FLOAT_EQ(music->value(), 0.9f);
    EXPECT_FLOAT_EQ(effects->value(), 0.4f);
    // Moving the slider reaches the manager at once, without a step in between.
    effects->SetValue(0.1f);
    EXPECT_FLOAT_EQ(audio.GetSFXVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio.GetBGMVolume(), 0.9f) << "each slider drives its own kind";
    EXPECT_FLOAT_EQ(engine::prefs::GetFloat("SFXVol", -1), 0.4f) << "not saved";
}

}  // namespace
