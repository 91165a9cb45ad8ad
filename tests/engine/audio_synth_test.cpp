/*
 * Tests the synthesiser from note names through recipe text to rendered samples. Small inline
 * recipes pin down parsing and stereo placement, while every JSON recipe in the content folder is
 * parsed, rendered and measured for length, peak and a clean ending or loop seam. The measuring
 * helpers rely on interleaved stereo samples, left then right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/synth.hpp"

namespace {

using engine::synth::ParsePitch;
using engine::synth::ParseRecipe;
using engine::synth::Pcm;
using engine::synth::Recipe;
using engine::synth::Render;

// A file that cannot be opened yields an empty string, so the failure surfaces in the parser
// rather than here.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(AudioSynthPitch, NamesAndNumbers) {
    struct Case {
        const char* text;
        float midi;
    } cases[] = {
        {"A4", 69}, {"C4", 60}, {"F#2", 42},     {"Bb3", 58},  {"C-1", 0},
        {"c5", 72}, {"60", 60}, {"45.5", 45.5f}, {"H4", -1},   {"", -1},
        {"A", -1},  {"C#", -1}, {"D4x", -1},     {"Cb-1", -1}, {"-3", -1},
    };
    // The value -1 stands for a rejected text. Valid names count twelve semitones per octave from
    // C-1 at 0, so F#2 is 3 * 12 + 6 = 42. Cb-1 would fall one below that lowest note and is
    // refused.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ParsePitch(c.text), c.midi) << c.text;
    EXPECT_NEAR(engine::synth::MidiToHz(69), 440.0f, 1e-3f);
    // Twelve semitones below 69 is one octave, which halves 440 Hz to 220 Hz.
    EXPECT_NEAR(engine::synth::MidiToHz(57), 220.0f, 1e-3f);
}

TEST(AudioSynthRecipe, RejectsMalformedInput) {
    const char* bad[] = {
        "not json",
        "[1, 2]",
        R"({"duration": 1})",
        R"({"duration": 0, "layers": []})",
        R"({"duration": -2, "layers": []})",
        R"({"duration": 1, "layers": [{"instrument": "tone", "notes": [[0, 1, "Q9"]]}]})",
        R"({"duration": 1, "layers": [{"instrument": "tone", "notes": [[-1, 1, "C4"]]}]})",
        R"({"duration": 1, "layers": [{"instrument": "tone", "notes": ["C4"]}]})",
        R"({"duration": 1, "layers": [{"instrument": "drone", "pitch": "X"}]})",
    };
    // Each text must both fail and leave a message. The string is new on every pass, so an old
    // message cannot hide a silent failure.
    for (const char* text : bad) {
        Recipe r;
        std::string error;
        EXPECT_FALSE(ParseRecipe(text, r, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(AudioSynthRecipe, ChordExpandsIntoNotes) {
    Recipe r;
    ASSERT_TRUE(ParseRecipe(
        R"({"duration": 2, "layers": [{"instrument": "pad", "notes": [[0, 1, ["C4", "E4", "G4"], 0.5], {"at": 1, "pitch": 64}]}]})",
        r));
    ASSERT_EQ(r.layers.size(), 1u);
    // The chord gives three notes and the object form one more. They keep their written order, so
    // index 1 is E4 (64), index 2 still carries the chord's velocity of 0.5, and index 3 is the
    // note at 1 s.
    ASSERT_EQ(r.layers[0].notes.size(), 4u);
    EXPECT_FLOAT_EQ(r.layers[0].notes[1].pitch, 64);
    EXPECT_FLOAT_EQ(r.layers[0].notes[2].vel, 0.5f);
    EXPECT_FLOAT_EQ(r.layers[0].notes[3].at, 1);
}

float Peak(const Pcm& p) {
    int m = 0;
    // Working in int leaves room for the magnitude of -32768, which does not fit in 16 bits.
    for (auto s : p.samples) m = std::max(m, std::abs(static_cast<int>(s)));
    return m / 32767.0f;
}

// Largest step between neighbouring frames inside the clip, per ear.
int LargestStep(const Pcm& p) {
    int m = 0;
    // Neighbouring samples belong to different ears, so each is compared with the one two places
    // back.
    for (std::size_t i = 2; i < p.samples.size(); ++i)
        m = std::max(m, std::abs(p.samples[i] - p.samples[i - 2]));
    return m;
}

// Every authored clip parses, lasts its length, peaks at its gain and, for loops, joins without a click.
TEST(AudioSynthRecipe, AuthoredClipsRenderCleanly) {
    const std::filesystem::path dir = std::filesystem::path(SEAL_SOURCE_DIR) / "content/audio";
    int seen = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        ++seen;
        SCOPED_TRACE(e.path().filename().string());
        Recipe r;
        std::string error;
        ASSERT_TRUE(ParseRecipe(ReadFile(e.path()), r, &error)) << error;
        // Effects at a lower rate keep the test quick; loops at the game's rate to check the seam.
        Pcm pcm = Render(r, r.loop ? 22050 : 44100);
        // The length may be off by about one frame, since a duration need not be a whole number of
        // frames.
        EXPECT_NEAR(pcm.Seconds(), r.duration, 1.0f / pcm.sampleRate + 1e-4f);
        EXPECT_NEAR(Peak(pcm), r.gain, 0.01f);
        if (r.loop) {
            const auto& s = pcm.samples;
            const std::size_t n = s.size();
            // On repeat the last frame is followed by the first, so the jump is measured between
            // those two for each ear. It may be no larger than the steps the clip already makes
            // inside, plus 1 for rounding.
            int seam = std::max(std::abs(s[0] - s[n - 2]), std::abs(s[1] - s[n - 1]));
            EXPECT_LE(seam, LargestStep(pcm) + 1) << "the loop clicks at its seam";
        } else {
            EXPECT_LE(std::abs(pcm.samples.back()), 64) << "an effect must end in silence";
        }
    }
    // An empty folder would otherwise pass without checking a single clip.
    EXPECT_GE(seen, 8);
}

TEST(AudioSynthRender, DeterministicAndStereo) {
    Recipe r;
    ASSERT_TRUE(ParseRecipe(
        R"({"duration": 0.5, "gain": 0.5, "reverb": {"mix": 0.3},
            "layers": [{"instrument": "pluck", "pan": -1, "notes": [[0, 0.2, "A3"]]},
                       {"instrument": "noise", "color": "pink", "notes": [[0.1, 0.1, 60]]}]})",
        r));
    Pcm a = Render(r, 22050), b = Render(r, 22050);
    EXPECT_EQ(a.samples, b.samples);
    // Panned hard left: the left ear carries most of the energy.
    double left = 0, right = 0;
    // Stops while a whole left and right pair remains. Absolute values are summed because positive
    // and negative swings would cancel out.
    for (std::size_t i = 0; i + 1 < a.samples.size(); i += 2) {
        left += std::abs(a.samples[i]);
        right += std::abs(a.samples[i + 1]);
    }
    // Only the pluck is panned, and the noise layer also sounds, so the test asks for a louder
    // left ear and not for silence on the right.
    EXPECT_GT(left, right);
}

}  // namespace
