#pragma once
// A small offline synthesiser: renders a clip from a JSON recipe into 16-bit stereo PCM.
//
// A recipe is a list of layers (drones, pads, bells, plucks, tones, noise) with notes, plus an
// optional reverb. Loop recipes render seamlessly: notes and tails that run past the end wrap to
// the start, periodic layers have their rates rounded to whole cycles per loop, and continuous
// noise is cross-faded over the seam.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::synth {

enum class Instrument { Drone, Pad, Bell, Pluck, Tone, Noise };
enum class Wave { Sine, Triangle, Saw, Square };
enum class NoiseColor { White, Pink, Brown };

struct Note {
    float at = 0;      // seconds from the clip start
    float len = 1;     // gate time in seconds
    float pitch = 69;  // MIDI note number (69 = A4 = 440 Hz)
    float vel = 1;     // 0..1
};

struct Lfo {
    float rate = 0;   // Hz
    float depth = 0;  // units of the modulated value
};

struct Layer {
    Instrument instrument = Instrument::Tone;
    Wave wave = Wave::Sine;
    NoiseColor color = NoiseColor::White;
    float gain = 0.3f;
    float pan = 0;        // -1 left .. 1 right
    float width = 0.5f;   // stereo spread of unison voices
    int unison = 1;       // voices per note (pads)
    float detune = 0.1f;  // semitones between outer unison voices
    float attack = 0.01f, decay = 0.2f, sustain = 0.7f, release = 0.3f;
    float cutoff = 20000;               // low-pass, Hz
    float resonance = 0.1f;             // 0..0.95
    float highpass = 0;                 // Hz, 0 = off
    Lfo cutoffLfo;                      // Hz of cutoff
    Lfo tremolo;                        // fraction of amplitude
    Lfo vibrato;                        // semitones
    float glide = 0;                    // semitones over a note's gate (tones)
    float ratio = 3.5f;                 // bell: modulator / carrier frequency
    float index = 2;                    // bell: modulation depth at the strike
    float ring = 2;                     // bell: seconds until -60 dB; pluck: the same
    float brightness = 0.5f;            // pluck: 0 dark .. 1 bright
    std::vector<float> partials{1.0f};  // drone: amplitude of harmonic n+1
    float pitch = 45;                   // drone / continuous noise: MIDI pitch of the drone
    std::vector<Note> notes;            // empty = continuous (drones, noise beds)
};

struct Reverb {
    float mix = 0;         // wet share, 0 = off
    float size = 0.8f;     // 0..1 room size
    float damping = 0.5f;  // 0..1
};

struct Recipe {
    bool loop = false;
    float duration = 1;  // seconds; the clip's length
    float gain = 0.8f;   // output peak
    std::uint32_t seed = 1;
    Reverb reverb;
    std::vector<Layer> layers;
};

// Parses a recipe; false with a message on malformed input. Unknown keys are ignored.
bool ParseRecipe(std::string_view json, Recipe& out, std::string* error = nullptr);
// "C4", "F#2", "Bb3" or a plain number; -1 when malformed.
float ParsePitch(std::string_view text);
float MidiToHz(float midi);

struct Pcm {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    float Seconds() const { return static_cast<float>(Frames()) / static_cast<float>(sampleRate); }
};

// Renders the recipe. Deterministic: the same recipe gives the same samples.
Pcm Render(const Recipe& recipe, int sampleRate = 44100);

}  // namespace engine::synth
