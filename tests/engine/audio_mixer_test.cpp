#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/audio.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

namespace {

using namespace engine;

AudioClipPtr Clip(const char* name, float seconds) {
    return std::make_shared<AudioClip>(name, seconds, [seconds] {
        synth::Recipe r;
        r.duration = seconds;
        r.layers.push_back({});
        r.layers.back().notes.push_back({0, seconds * 0.5f, 60, 1});
        return synth::Render(r, 8000);
    });
}

class AudioMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ResetAll();
        AudioMixer::AddGroup("BGM", "BGMVol");
        AudioMixer::AddGroup("SFX", "SFXVol");
    }
    void TearDown() override {
        AudioDevice::Close();
        engine::ResetAll();
    }
};

TEST_F(AudioMixerTest, ParametersInDecibels) {
    EXPECT_TRUE(AudioMixer::SetFloat("BGMVol", -6.0f));
    EXPECT_FALSE(AudioMixer::SetFloat("Nope", -6.0f));
    float db = 0;
    ASSERT_TRUE(AudioMixer::GetFloat("BGMVol", db));
    EXPECT_FLOAT_EQ(db, -6.0f);
    EXPECT_NEAR(AudioMixer::GroupGain("BGM"), 0.501f, 1e-3f);
    EXPECT_FLOAT_EQ(AudioMixer::GroupGain("SFX"), 1.0f);
    // Minus infinity (log of zero) and anything quieter than the floor read as the floor: silence.
    AudioMixer::SetFloat("SFXVol", -std::numeric_limits<float>::infinity());
    AudioMixer::GetFloat("SFXVol", db);
    EXPECT_FLOAT_EQ(db, AudioMixer::kMinDb);
    EXPECT_FLOAT_EQ(AudioMixer::GroupGain("SFX"), 0.0f);
    AudioMixer::SetFloat("SFXVol", -200.0f);
    EXPECT_FLOAT_EQ(AudioMixer::GroupGain("SFX"), 0.0f);
    AudioMixer::AddGroup("BGM", "Other");  // an existing group keeps its parameter
    EXPECT_FALSE(AudioMixer::SetFloat("Other", 0.0f));
}

TEST_F(AudioMixerTest, SourceClockEndsOneShotsAndWrapsLoops) {
    AudioSource once("SFX"), looped("BGM"), empty;
    once.clip = Clip("a", 0.5f);
    looped.clip = Clip("b", 0.5f);
    looped.loop = true;
    once.Play();
    looped.Play();
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    AudioSource::TickAll(0.3f);
    EXPECT_TRUE(once.IsPlaying());
    once.Pause();
    AudioSource::TickAll(0.3f);  // a paused source's clock stands still
    EXPECT_TRUE(once.IsPaused());
    EXPECT_FLOAT_EQ(once.Time(), 0.3f);
    once.UnPause();
    AudioSource::TickAll(0.25f);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_NEAR(looped.Time(), 0.35f, 1e-5f);
    // Nothing is rendered while there is no device.
    EXPECT_FALSE(once.clip->Rendered());
}

TEST_F(AudioMixerTest, RegistryByName) {
    const auto dir = std::filesystem::temp_directory_path() / "seal-audio-registry";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"duration": 0.2, "layers": [{"notes": [[0, 0.1, "A4"]]}]})";
    std::ofstream(dir / "broken.json") << R"({"duration": "long"})";
    std::ofstream(dir / "readme.txt") << "not a recipe";
    LogCapture log;
    EXPECT_EQ(AudioClips::RegisterFolder(dir), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken.json"));
    EXPECT_EQ(AudioClips::Load("missing"), nullptr);
    auto a = AudioClips::Load("good");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, AudioClips::Load("good"));
    EXPECT_FLOAT_EQ(a->Length(), 0.2f);
    EXPECT_EQ(AudioClips::RegisterFolder(dir / "absent"), 0);
    std::filesystem::remove_all(dir);
}

// The silent device plays real chunks on mixer channels and never blocks.
TEST_F(AudioMixerTest, SilentDevicePlaysWithoutHanging) {
    ASSERT_TRUE(AudioDevice::Open(true));
    EXPECT_TRUE(AudioDevice::IsSilent());
    AudioSource shortOne("SFX"), longOne("BGM");
    shortOne.clip = Clip("short", 0.2f);
    longOne.clip = Clip("long", 3.0f);
    longOne.loop = true;
    shortOne.Play();
    EXPECT_TRUE(shortOne.clip->Rendered());  // short clips render at once
    longOne.Play();
    EXPECT_TRUE(longOne.IsPlaying());
    EXPECT_FALSE(longOne.clip->Rendered()) << "long clips are not rendered for the silent device";
    // Rendered anyway (a prewarm), it plays on a channel.
    longOne.clip->RenderAsync();
    for (int i = 0; i < 400 && !longOne.clip->Rendered(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    longOne.Play();
    AudioSource::TickAll(0.1f);
    EXPECT_TRUE(longOne.clip->Rendered());
    AudioMixer::SetFloat("BGMVol", -10.0f);
    longOne.Pause();
    longOne.UnPause();
    AudioSource::TickAll(0.2f);
    EXPECT_FALSE(shortOne.IsPlaying());
    AudioDevice::Close();
    EXPECT_TRUE(longOne.IsPlaying());  // state survives the device going away
    longOne.Stop();
}

// A clip of fixed samples, so that what the mixer writes can be read off exactly.
AudioClipPtr FixedClip(const char* name, std::vector<std::int16_t> samples, int channels) {
    return std::make_shared<AudioClip>(name, 1.0f, [samples, channels] {
        synth::Pcm pcm;
        pcm.channels = channels;
        pcm.samples = samples;
        return pcm;
    });
}

struct MixCase {
    const char* name;
    std::vector<std::int16_t> first;  // interleaved samples of the first source
    int firstChannels;
    std::vector<std::int16_t> second;  // a second source at the same time (may be empty)
    float volume;
    bool loop;
    bool pauseFirst;
    std::vector<std::int16_t> want;  // the first frames the device plays, stereo
};

// What the device hears: gain, saturation of two loud sources, a mono clip on both sides, a
// loop starting over, a one-shot falling silent at its end, a paused source silent.
TEST_F(AudioMixerTest, MixesSourcesIntoTheOutput) {
    const std::vector<MixCase> cases = {
        {"half volume",
         {1000, -1000, 2000, -2000},
         2,
         {},
         0.5f,
         false,
         false,
         {500, -500, 1000, -1000, 0, 0}},
        {"saturates", {30000, -30000}, 2, {30000, -30000}, 1.0f, false, false, {32767, -32768, 0, 0, 0, 0}},
        {"mono on both sides", {100, 200}, 1, {}, 1.0f, false, false, {100, 100, 200, 200, 0, 0}},
        {"loop starts over", {7, 8}, 2, {}, 1.0f, true, false, {7, 8, 7, 8, 7, 8}},
        {"paused is silent", {7, 8}, 2, {}, 1.0f, false, true, {0, 0, 0, 0, 0, 0}},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AudioDevice::Open(true));
        ASSERT_EQ(AudioDevice::OutputChannels(), 2);
        AudioSource a("SFX"), b("SFX");
        a.clip = FixedClip("a", c.first, c.firstChannels);
        a.volume = c.volume;
        a.loop = c.loop;
        a.Play();
        if (c.pauseFirst) a.Pause();
        if (!c.second.empty()) {
            b.clip = FixedClip("b", c.second, 2);
            b.Play();
        }
        std::vector<std::int16_t> out(c.want.size(), 123);
        AudioDevice::Mix(out.data(), static_cast<int>(out.size() / 2));
        EXPECT_EQ(out, c.want);
        AudioDevice::Close();
    }
}

// A clip that goes away while it sounds is cut off, never read after it is freed.
TEST_F(AudioMixerTest, AFreedClipFallsSilent) {
    ASSERT_TRUE(AudioDevice::Open(true));
    AudioSource a("SFX");
    a.clip = FixedClip("a", std::vector<std::int16_t>(64, 900), 2);
    a.loop = true;
    a.Play();
    std::vector<std::int16_t> out(8);
    AudioDevice::Mix(out.data(), 4);
    EXPECT_EQ(out[0], 900);
    a.clip.reset();  // the source's reference was the last one
    AudioDevice::Mix(out.data(), 4);
    EXPECT_EQ(out, std::vector<std::int16_t>(8, 0));
}

}  // namespace
