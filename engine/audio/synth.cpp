/*
 * Turns a JSON recipe into normalised stereo 16-bit samples. ParseRecipe validates the text and
 * fills a Recipe of layers; Render then gives each layer its own random generator and lets the
 * routine for its instrument add into one shared float buffer. For a loop that buffer is longer
 * than the loop, and the overhang is folded onto the start before reverb, DC removal, peak scaling
 * and quantising. Pitches stay MIDI note numbers until MidiToHz converts them. Random values
 * derive from the recipe's seed, so a recipe renders repeatably.
 */
#include "engine/audio/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

namespace engine::synth {
namespace {

using nlohmann::json;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Sine by table with linear interpolation: the drones call it millions of times.
struct SineTable {
    static constexpr int kSize = 4096;
    // The extra entry closes the cycle, so v[i + 1] exists for the last index too.
    std::array<float, kSize + 1> v{};
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    float operator()(double phase) const {  // phase in cycles
        // Subtracting the floor also wraps negative phases. Phase 1.25 becomes 0.25, then x =
        // 1024, where the table holds 1.
        double p = phase - std::floor(phase);
        double x = p * kSize;
        int i = static_cast<int>(x);
        float f = static_cast<float>(x - i);
        return v[i] + (v[i + 1] - v[i]) * f;
    }
};
const SineTable kSineTable;
inline const SineTable& Sin() { return kSineTable; }

struct Rng {
    std::uint32_t s;
    // Xorshift never leaves a zero state, so seed 0 is swapped for a fixed non-zero one.
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float Bipolar() { return static_cast<float>(Next()) / 2147483648.0f - 1.0f; }
};

// Smooths the jump at the phase wrap over one sample on each side, which reduces aliasing. t is
// the phase in [0, 1) and dt the phase step per sample; away from the wrap the result is 0. It is
// -1 at t = 0 and nears +1 as t approaches 1, so subtracting it from a saw pulls both sides of the
// jump towards zero.
float PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// dt matters only for saw and square, the two shapes with jumps to smooth.
float Osc(Wave w, double phase, double dt) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return Sin()(p);
        case Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0) - PolyBlep(p, dt);
        case Wave::Square: {
            float s = p < 0.5 ? 1.0f : -1.0f;
            s += PolyBlep(p, dt);
            // The falling edge sits at p = 0.5; shifting by half a cycle moves it to the wrap,
            // where PolyBlep acts.
            double q = p + 0.5;
            s -= PolyBlep(q - std::floor(q), dt);
            return s;
        }
    }
    return 0.0f;
}

// Zero-delay state-variable filter; low-pass and high-pass outputs.
struct Svf {
    // ic1 and ic2 are the filter's memory from sample to sample, so each ear and each stage needs
    // its own Svf. Set replaces only the coefficients and can be called in mid-note. Low and High
    // both advance the memory, so call just one of them per sample.
    float ic1 = 0, ic2 = 0, g = 0, k = 2, a1 = 0, a2 = 0, a3 = 0;
    void Set(float hz, float res, float fs) {
        // An LFO can push the cutoff below zero, hence the floor. The ceiling keeps tan away from
        // its pole at half the sample rate; at 44100 Hz it is 19845 Hz.
        hz = std::clamp(hz, 10.0f, fs * 0.45f);
        g = static_cast<float>(std::tan(std::numbers::pi * hz / fs));
        // Damping runs from 2 without resonance down to 0.1 at the 0.95 cap, and stays above zero
        // so that the filter's ringing dies away.
        k = 2.0f - 2.0f * std::clamp(res, 0.0f, 0.95f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float Low(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return v2;
    }
    float High(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return x - k * v1 - v2;
    }
};

// Constant-power pan gains.
float PanL(float pan) {
    // Centre gives cos(pi/4) = 0.707 here and the same in PanR; the squares of the two gains sum
    // to 1 at every position.
    return static_cast<float>(std::cos(std::numbers::pi * 0.25 * (std::clamp(pan, -1.0f, 1.0f) + 1.0f)));
}
float PanR(float pan) {
    return static_cast<float>(std::sin(std::numbers::pi * 0.25 * (std::clamp(pan, -1.0f, 1.0f) + 1.0f)));
}

struct Buffers {
    std::vector<float> l, r;
    int fs;
    void Add(long i, float a, float pan, float sig) {
        // Tails that run past the end of a one-shot are cut off here.
        if (i < 0 || i >= static_cast<long>(l.size())) return;
        l[i] += sig * a * PanL(pan);
        r[i] += sig * a * PanR(pan);
    }
};

// Rounds a rate to whole cycles over the loop so that it joins up at the seam.
double LoopRate(double hz, const Recipe& rc) {
    if (!rc.loop || hz <= 0) return hz;
    // At least one cycle, so a slow rate does not round to a standstill. 0.3 Hz over 8 s is 2.4
    // cycles, which becomes 2, or 0.25 Hz.
    double cycles = std::max(1.0, std::round(hz * rc.duration));
    return cycles / rc.duration;
}

// Level of a note t seconds after its start, where len is how long it is held. Attack leads into
// an exponential decay towards sustain. The release scales the level reached at len, so a note let
// go during its attack fades from there without a jump.
float Envelope(const Layer& ly, float t, float len) {
    auto held = [&](float u) {
        if (u < ly.attack) {
            float x = u / std::max(ly.attack, 1e-4f);
            return x * x * (3 - 2 * x);  // smooth start
        }
        float d = u - ly.attack;
        return ly.sustain + (1.0f - ly.sustain) * std::exp(-5.0f * d / std::max(ly.decay, 1e-4f));
    };
    if (t < 0) return 0;
    if (t < len) return held(t);
    float r = t - len;
    if (r >= ly.release) return 0;
    float x = r / std::max(ly.release, 1e-4f);
    // Exponential fall that still reaches zero at the end of the release.
    return held(len) * (std::exp(-5.0f * x) - std::exp(-5.0f) * x);
}

// Total sounding time in seconds. Bells and plucks last for their ring time or the note, whichever
// is longer; the others add a release. Render sizes the loop tail with this same function, so the
// renderers must not write for longer than it says.
float NoteSpan(const Layer& ly, const Note& n) {
    switch (ly.instrument) {
        case Instrument::Bell:
        case Instrument::Pluck:
            return std::max(n.len, ly.ring);
        default:
            return n.len + ly.release;
    }
}

float LfoValue(const Lfo& l, double rate, double t) {
    if (l.depth == 0 || rate <= 0) return 0;
    return l.depth * Sin()(rate * t);
}

void RenderPadOrTone(const Layer& ly, const Note& n, const Recipe& rc, Buffers& out, Rng& rng) {
    const float fs = static_cast<float>(out.fs);
    const long start = std::lround(n.at * fs);
    const long count = std::lround(NoteSpan(ly, n) * fs);
    const int voices = std::max(1, ly.unison);
    const double vibRate = LoopRate(ly.vibrato.rate, rc), cutRate = LoopRate(ly.cutoffLfo.rate, rc);
    const double trem = LoopRate(ly.tremolo.rate, rc);
    std::vector<double> phase(voices), step(voices);
    // Random start phases stop unison voices from peaking together at the onset. The draws come
    // from the layer's generator, so adding a note changes the phases of those after it.
    for (auto& p : phase) p = (rng.Next() % 1000) / 1000.0;
    Svf fl, fr, hl, hr;
    // Voices with unrelated phases add in power, so dividing by the square root holds the loudness
    // roughly steady: four voices are each halved.
    const float amp = ly.gain * n.vel / std::sqrt(static_cast<float>(voices));
    const float panL = PanL(ly.pan), panR = PanR(ly.pan);
    for (long i = 0; i < count; ++i) {
        const float t = i / fs;
        // LFOs follow time in the recipe, which keeps them in step across notes and, with the
        // rates from LoopRate, continuous over the loop seam. The envelope uses time within the
        // note.
        const double at = n.at + t;
        const float env = Envelope(ly, t, n.len);
        // Recomputing filters every 32 samples, about 0.7 ms at 44100 Hz, spares a tan per sample.
        // The cutoff follows the envelope from 55% to 100% of its setting, so notes darken as they
        // fade.
        if ((i & 31) == 0) {
            float cut = ly.cutoff * (0.55f + 0.45f * env) + LfoValue(ly.cutoffLfo, cutRate, at);
            fl.Set(cut, ly.resonance, fs);
            fr.Set(cut, ly.resonance, fs);
            if (ly.highpass > 0) {
                hl.Set(ly.highpass, 0.1f, fs);
                hr.Set(ly.highpass, 0.1f, fs);
            }
        }
        if ((i & 31) == 0) {
            // The glide covers its full distance in semitones by the end of the held time and then
            // stays there.
            float pitch = n.pitch + LfoValue(ly.vibrato, vibRate, at) +
                          ly.glide * std::min(t / std::max(n.len, 1e-3f), 1.0f);
            for (int v = 0; v < voices; ++v) {
                // Spreads the voices evenly over -1 to 1. Three voices give -1, 0 and 1, so a
                // detune of 0.2 puts them at -0.1, 0 and +0.1 semitones.
                float spread = voices == 1 ? 0.0f : (static_cast<float>(v) / (voices - 1)) * 2.0f - 1.0f;
                step[v] = MidiToHz(pitch + spread * ly.detune * 0.5f) / fs;
            }
        }
        float sl = 0, sr = 0;
        for (int v = 0; v < voices; ++v) {
            float spread = voices == 1 ? 0.0f : (static_cast<float>(v) / (voices - 1)) * 2.0f - 1.0f;
            double dt = step[v];
            phase[v] += dt;
            if (phase[v] >= 1.0) phase[v] -= 1.0;
            float s = Osc(ly.wave, phase[v], dt);
            float p = spread * ly.width;
            // Width turns the same spread into position by lowering the opposite ear: p = 0.5
            // halves the left and leaves the right at full level.
            sl += s * (1.0f - std::max(0.0f, p));
            sr += s * (1.0f + std::min(0.0f, p));
        }
        // Tremolo only takes level away, moving between 1 and 1 - depth.
        float a = amp * env * (1.0f - ly.tremolo.depth * 0.5f * (1.0f + Sin()(trem * at)));
        float yl = fl.Low(sl), yr = fr.Low(sr);
        if (ly.highpass > 0) {
            yl = hl.High(yl);
            yr = hr.High(yr);
        }
        long k = start + i;
        if (k < 0 || k >= static_cast<long>(out.l.size())) continue;
        out.l[k] += yl * a * panL;
        out.r[k] += yr * a * panR;
    }
}

// Frequency modulation: a sine at ratio times the pitch shifts the carrier's phase, and index sets
// how strongly and so how bright the strike is.
void RenderBell(const Layer& ly, const Note& n, Buffers& out) {
    const float fs = static_cast<float>(out.fs);
    const long start = std::lround(n.at * fs);
    const long count = std::lround(NoteSpan(ly, n) * fs);
    const double f = MidiToHz(n.pitch);
    const float ring = std::max(ly.ring, 0.05f);
    for (long i = 0; i < count; ++i) {
        const double t = i / static_cast<double>(fs);
        // exp(-6.9) is about 0.001, so the level is down 60 dB after ring seconds. The 2 ms ramp
        // prevents a click at the onset.
        float env =
            static_cast<float>(std::exp(-6.9 * t / ring)) * std::min(1.0f, static_cast<float>(t / 0.002));
        float index = ly.index * static_cast<float>(std::exp(-3.0 * t / ring));
        float mod = Sin()(f * ly.ratio * t);
        // index is in radians while Sin takes cycles, hence the division.
        float s = Sin()(f * t + index * mod / kTwoPi);
        // A quiet, slightly sharp octave partial gives the shimmer of a real bell.
        s += 0.18f * Sin()(f * 2.0015 * t) * static_cast<float>(std::exp(-9.0 * t / ring));
        out.Add(start + i, ly.gain * n.vel * env, ly.pan, s);
    }
}

// Plucked string by the Karplus-Strong method: a delay line one period long starts as noise and is
// replayed over and over, each pass averaging neighbouring samples so that high overtones die
// first.
void RenderPluck(const Layer& ly, const Note& n, Buffers& out, Rng& rng) {
    const float fs = static_cast<float>(out.fs);
    const long start = std::lround(n.at * fs);
    const long count = std::lround(NoteSpan(ly, n) * fs);
    const double f = MidiToHz(n.pitch);
    // The period is a whole number of samples: 440 Hz at 44100 gives 100.2, rounded to 100, which
    // sounds at 441 Hz. At least 2, so that averaging has a neighbour.
    const int period = std::max(2, static_cast<int>(std::lround(fs / f)));
    std::vector<float> line(period);
    float prev = 0;
    const float b = std::clamp(ly.brightness, 0.0f, 1.0f);
    for (auto& s : line) {
        float x = rng.Bipolar();
        // Brightness 1 leaves the noise untouched; at 0 each step covers only 15% of the
        // difference, giving a dull pluck.
        prev = prev + (x - prev) * (0.15f + 0.85f * b);
        s = prev;
    }
    // The line is passed f times a second, so this factor multiplies up to 0.001, or -60 dB, after
    // ring seconds.
    const float loss = static_cast<float>(std::pow(0.001, 1.0 / (f * std::max(ly.ring, 0.05f))));
    int pos = 0;
    for (long i = 0; i < count; ++i) {
        int nx = (pos + 1) % period;
        float y = line[pos];
        line[pos] = loss * (0.5f * (line[pos] + line[nx]));
        pos = nx;
        // A linear fade over the last 256 samples avoids a click where the string is cut off.
        float fade = i > count - 256 ? (count - i) / 256.0f : 1.0f;
        out.Add(start + i, ly.gain * n.vel * fade, ly.pan, y);
    }
}

// Noise through filters; with notes each note is a burst, without notes one continuous bed.
void RenderNoise(const Layer& ly, const Recipe& rc, Buffers& out, Rng& rng) {
    const float fs = static_cast<float>(out.fs);
    const double trem = LoopRate(ly.tremolo.rate, rc), cutRate = LoopRate(ly.cutoffLfo.rate, rc);
    struct Gen {
        float b0 = 0, b1 = 0, b2 = 0, brown = 0;
        float Next(NoiseColor c, float w) {
            switch (c) {
                case NoiseColor::White:
                    return w;
                case NoiseColor::Pink:
                    // Three leaky sums with different memories add up to a slope close to the 3 dB
                    // per octave of pink noise.
                    b0 = 0.99765f * b0 + w * 0.0990460f;
                    b1 = 0.96300f * b1 + w * 0.2965164f;
                    b2 = 0.57000f * b2 + w * 1.0526913f;
                    return (b0 + b1 + b2 + w * 0.1848f) * 0.25f;
                case NoiseColor::Brown:
                    // The leak pulls the running sum back towards zero, so the random walk cannot
                    // wander off.
                    brown = (brown + 0.02f * w) * 0.995f;
                    return brown * 3.5f;
            }
            return w;
        }
    };
    auto run = [&](long start, long count, float len, float vel, bool bed) {
        // Separate state and separate random draws for each ear make the noise wide instead of
        // centred.
        Gen gl, gr;
        Svf fl, fr, hl, hr;
        const float fade = std::min(2.0f, rc.duration * 0.25f);
        const long pre = bed ? static_cast<long>(fs * 0.5f) : 0;  // settle the filters first
        for (long i = -pre; i < count; ++i) {
            const float t = i / fs;
            const double at = start / static_cast<double>(fs) + t;
            // Counting from the start of the pre-roll makes this true on the first pass; otherwise
            // the filters would run with zero coefficients.
            if (((i + pre) & 31) == 0) {
                float cut = ly.cutoff + LfoValue(ly.cutoffLfo, cutRate, at);
                fl.Set(cut, ly.resonance, fs);
                fr.Set(cut, ly.resonance, fs);
                if (ly.highpass > 0) {
                    hl.Set(ly.highpass, 0.1f, fs);
                    hr.Set(ly.highpass, 0.1f, fs);
                }
            }
            float yl = fl.Low(gl.Next(ly.color, rng.Bipolar()));
            float yr = fr.Low(gr.Next(ly.color, rng.Bipolar()));
            if (ly.highpass > 0) {
                yl = hl.High(yl);
                yr = hr.High(yr);
            }
            // Pre-roll samples only warm up the generators and filters.
            if (i < 0) continue;
            float env;
            if (!bed) {
                env = Envelope(ly, t, len);
            } else if (rc.loop) {
                // Equal-power cross-fade: the tail past the end folds onto the faded-in start.
                float halfPi = static_cast<float>(std::numbers::pi / 2);
                if (t < fade)
                    env = std::sin(halfPi * t / fade);
                else if (t >= rc.duration)
                    env = std::cos(halfPi * std::min(1.0f, (t - rc.duration) / fade));
                else
                    env = 1;
            } else {
                env = std::min(
                    {1.0f, t / std::max(ly.attack, 1e-3f), (rc.duration - t) / std::max(ly.release, 1e-3f)});
                env = std::max(env, 0.0f);
            }
            float a = ly.gain * vel * env * (1.0f - ly.tremolo.depth * 0.5f * (1.0f + Sin()(trem * at)));
            long k = start + i;
            if (k >= static_cast<long>(out.l.size())) break;
            out.l[k] += yl * a * PanL(ly.pan);
            out.r[k] += yr * a * PanR(ly.pan);
        }
    };
    if (ly.notes.empty()) {
        // Must equal the fade inside run and the minimum tail in Render, or the cross-fade would
        // be cut short. A 10 s loop renders 12 s, a 4 s loop 5 s.
        float extra = rc.loop ? std::min(2.0f, rc.duration * 0.25f) : 0.0f;
        run(0, std::lround((rc.duration + extra) * fs), rc.duration, 1.0f, true);
    } else {
        for (const Note& n : ly.notes)
            run(std::lround(n.at * fs), std::lround(NoteSpan(ly, n) * fs), n.len, n.vel, false);
    }
}

// Sum of harmonics, the left and right ears one cycle per loop apart for a slow beat.
void RenderDrone(const Layer& ly, const Recipe& rc, Buffers& out) {
    const float fs = static_cast<float>(out.fs);
    // Rounding the fundamental makes every harmonic close over the loop as well. MIDI 36 is 65.41
    // Hz; over 4 s that is 261.6 cycles, so 262 are used, at 65.5 Hz.
    const double f = LoopRate(MidiToHz(ly.pitch), rc);
    const double beat = rc.loop ? 1.0 / rc.duration : 0.07;
    const double trem = LoopRate(ly.tremolo.rate, rc);
    // The same rounding as Render's frame count, so the unchecked writes below stay inside the
    // buffer.
    const long count = std::lround(rc.duration * fs);
    float norm = 0;
    for (float p : ly.partials) norm += std::abs(p);
    // Dividing by the sum of magnitudes bounds the harmonics together at 1: partials 1, 0.5, 0.5
    // give 0.5. With no partials it stays 1 instead of dividing by zero.
    norm = norm > 0 ? 1.0f / norm : 1.0f;
    for (long i = 0; i < count; ++i) {
        const double t = i / static_cast<double>(fs);
        float sl = 0, sr = 0;
        for (std::size_t h = 0; h < ly.partials.size(); ++h) {
            double n = static_cast<double>(h + 1);
            sl += ly.partials[h] * Sin()(f * n * t);
            sr += ly.partials[h] * Sin()((f * n + beat) * t + 0.25 * static_cast<double>(h));
        }
        float env = 1;
        if (!rc.loop) {
            float tf = static_cast<float>(t);
            env = std::clamp(
                std::min(tf / std::max(ly.attack, 1e-3f), (rc.duration - tf) / std::max(ly.release, 1e-3f)),
                0.0f, 1.0f);
        }
        float a = ly.gain * norm * env * (1.0f - ly.tremolo.depth * 0.5f * (1.0f + Sin()(trem * t)));
        out.l[i] += sl * a * PanL(ly.pan);
        out.r[i] += sr * a * PanR(ly.pan);
    }
}

// Schroeder-Moorer reverb in the manner of Freeverb: eight damped combs and four all-passes per ear.
class Freeverb {
  public:
    // Delay lengths are given for 44100 Hz and scaled, so 1116 becomes 1214 at 48000. The right
    // ear's lines are 23 samples longer, which makes its echoes differ from the left. Render
    // passes at least 8000 Hz, where the shortest line still has 40 samples; an empty one would
    // break Process.
    Freeverb(int fs, float size, float damping) {
        static constexpr int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr int kAll[4] = {556, 441, 341, 225};
        const double scale = fs / 44100.0;
        for (int ch = 0; ch < 2; ++ch) {
            for (int i = 0; i < 8; ++i)
                comb_[ch][i].buf.assign(static_cast<std::size_t>((kComb[i] + ch * 23) * scale), 0.0f);
            for (int i = 0; i < 4; ++i)
                all_[ch][i].buf.assign(static_cast<std::size_t>((kAll[i] + ch * 23) * scale), 0.0f);
        }
        // Feedback stays between 0.7 and 0.98; at 1 or more the tail would not die away.
        feedback_ = 0.7f + 0.28f * std::clamp(size, 0.0f, 1.0f);
        damp_ = 0.4f * std::clamp(damping, 0.0f, 1.0f);
    }
    // Feeds one mono sample and moves every line on by one, so it must be called once per sample
    // in time order. The combs run side by side and are summed; the all-passes follow one after
    // another and thicken the echoes.
    void Process(float in, float& outL, float& outR) {
        float x = in * 0.015f;
        float o[2] = {0, 0};
        for (int ch = 0; ch < 2; ++ch) {
            for (auto& c : comb_[ch]) {
                float y = c.buf[c.pos];
                // A low-pass inside the feedback path, so high frequencies fade sooner than low
                // ones.
                c.store = y * (1 - damp_) + c.store * damp_;
                c.buf[c.pos] = x + c.store * feedback_;
                if (++c.pos >= c.buf.size()) c.pos = 0;
                o[ch] += y;
            }
            for (auto& a : all_[ch]) {
                float b = a.buf[a.pos];
                float y = -o[ch] + b;
                a.buf[a.pos] = o[ch] + b * 0.5f;
                if (++a.pos >= a.buf.size()) a.pos = 0;
                o[ch] = y;
            }
        }
        outL = o[0] * 3.0f;
        outR = o[1] * 3.0f;
    }

  private:
    struct Line {
        std::vector<float> buf;
        std::size_t pos = 0;
        float store = 0;
    };
    std::array<std::array<Line, 8>, 2> comb_;
    std::array<std::array<Line, 4>, 2> all_;
    float feedback_, damp_;
};

// An unknown name gives a plain tone instead of failing the recipe; ParseWave likewise falls back
// to sine.
Instrument ParseInstrument(const std::string& s) {
    if (s == "drone") return Instrument::Drone;
    if (s == "pad") return Instrument::Pad;
    if (s == "bell") return Instrument::Bell;
    if (s == "pluck") return Instrument::Pluck;
    if (s == "noise") return Instrument::Noise;
    return Instrument::Tone;
}

Wave ParseWave(const std::string& s) {
    if (s == "triangle") return Wave::Triangle;
    if (s == "saw") return Wave::Saw;
    if (s == "square") return Wave::Square;
    return Wave::Sine;
}

// Accepts a MIDI number or a string for ParsePitch. Valid pitches are zero or above, so callers
// treat any negative result as an error.
float PitchOf(const json& j) {
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return ParsePitch(j.get<std::string>());
    return -1;
}

template <class T>
void Get(const json& j, const char* key, T& v) {
    // A missing key or a value of the wrong type leaves v alone, so the struct's defaults survive.
    auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) v = it->get<bool>();
    } else {
        if (it->is_number()) v = it->get<T>();
    }
}

void GetLfo(const json& j, const char* key, Lfo& l) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_object()) return;
    Get(*it, "rate", l.rate);
    Get(*it, "depth", l.depth);
}

// A note is {"at", "len", "pitch", "vel"} or [at, len, pitch, vel]; pitch may be a chord (array).
bool ParseNotes(const json& arr, std::vector<Note>& out, std::string* error) {
    for (const json& n : arr) {
        float at = 0, len = 1, vel = 1;
        json pitch;
        if (n.is_array() && n.size() >= 3) {
            // get throws when the element is not a number; ParseRecipe catches that and reports
            // it.
            at = n[0].get<float>();
            len = n[1].get<float>();
            pitch = n[2];
            if (n.size() >= 4 && n[3].is_number()) vel = n[3].get<float>();
        } else if (n.is_object()) {
            Get(n, "at", at);
            Get(n, "len", len);
            Get(n, "vel", vel);
            pitch = n.value("pitch", json());
        } else {
            if (error) *error = "note must be an array [at, len, pitch] or an object";
            return false;
        }
        // A chord becomes one note per pitch with shared times: [0, 1, ["C4", "E4"]] adds two
        // notes. An empty chord adds none.
        std::vector<json> pitches =
            pitch.is_array() ? pitch.get<std::vector<json>>() : std::vector<json>{pitch};
        for (const json& p : pitches) {
            float midi = PitchOf(p);
            if (midi < 0) {
                if (error) *error = "bad pitch " + p.dump();
                return false;
            }
            if (at < 0 || len < 0) {
                if (error) *error = "note times must not be negative";
                return false;
            }
            out.push_back({at, len, midi, std::clamp(vel, 0.0f, 1.0f)});
        }
    }
    return true;
}

}  // namespace

// Note 69 is 440 Hz and each 12 steps double it, so 81 gives 880 and 57 gives 220.
float MidiToHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

float ParsePitch(std::string_view text) {
    if (text.empty()) return -1;
    static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // Text that does not start with a note letter must be a number in full: "60" passes, "60x"
    // does not.
    if (c < 'A' || c > 'G') {
        char* end = nullptr;
        std::string s(text);
        float v = std::strtof(s.c_str(), &end);
        return end && *end == '\0' && v >= 0 ? v : -1;
    }
    int semi = kSemis[c - 'A'];
    std::size_t i = 1;
    // Only a second character can be an accidental, so a leading b is the note B and "Bb3" is B
    // flat.
    if (i < text.size() && text[i] == '#')
        ++semi, ++i;
    else if (i < text.size() && text[i] == 'b')
        --semi, ++i;
    if (i >= text.size()) return -1;
    int sign = 1;
    if (text[i] == '-') sign = -1, ++i;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    int octave = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        octave = octave * 10 + (text[i] - '0');
    }
    // "C4" gives 12 * 5 + 0 = 60, "Bb3" gives 12 * 4 + 10 = 58 and "C-1" gives 0. "Cb-1" would be
    // -1 and is rejected.
    float midi = static_cast<float>(12 * (sign * octave + 1) + semi);
    return midi < 0 ? -1 : midi;
}

bool ParseRecipe(std::string_view text, Recipe& out, std::string* error) {
    // With exceptions turned off, malformed text comes back as a discarded value.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    // Filled locally and moved to out at the very end, so a failed parse leaves the caller's
    // recipe unchanged.
    Recipe r;
    r.loop = j.value("kind", std::string("effect")) == "loop";
    Get(j, "duration", r.duration);
    Get(j, "gain", r.gain);
    Get(j, "seed", r.seed);
    if (!(r.duration > 0 && r.duration <= 600)) {
        if (error) *error = "duration must be in (0, 600] seconds";
        return false;
    }
    if (auto it = j.find("reverb"); it != j.end() && it->is_object()) {
        Get(*it, "mix", r.reverb.mix);
        Get(*it, "size", r.reverb.size);
        Get(*it, "damping", r.reverb.damping);
    }
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array()) {
        if (error) *error = "layers must be an array";
        return false;
    }
    // Typed reads such as a non-string wave or a non-number among the partials throw; they become
    // an ordinary failure here.
    try {
        for (const json& lj : *layers) {
            if (!lj.is_object()) continue;
            Layer ly;
            ly.instrument = ParseInstrument(lj.value("instrument", std::string("tone")));
            ly.wave = ParseWave(lj.value("wave", std::string("sine")));
            std::string color = lj.value("color", std::string("white"));
            ly.color = color == "pink"    ? NoiseColor::Pink
                       : color == "brown" ? NoiseColor::Brown
                                          : NoiseColor::White;
            Get(lj, "gain", ly.gain);
            Get(lj, "pan", ly.pan);
            Get(lj, "width", ly.width);
            Get(lj, "unison", ly.unison);
            ly.unison = std::clamp(ly.unison, 1, 8);
            Get(lj, "detune", ly.detune);
            Get(lj, "attack", ly.attack);
            Get(lj, "decay", ly.decay);
            Get(lj, "sustain", ly.sustain);
            Get(lj, "release", ly.release);
            Get(lj, "cutoff", ly.cutoff);
            Get(lj, "resonance", ly.resonance);
            Get(lj, "highpass", ly.highpass);
            Get(lj, "glide", ly.glide);
            Get(lj, "ratio", ly.ratio);
            Get(lj, "index", ly.index);
            Get(lj, "ring", ly.ring);
            Get(lj, "brightness", ly.brightness);
            GetLfo(lj, "cutoffLfo", ly.cutoffLfo);
            GetLfo(lj, "tremolo", ly.tremolo);
            GetLfo(lj, "vibrato", ly.vibrato);
            if (auto p = lj.find("pitch"); p != lj.end()) {
                ly.pitch = PitchOf(*p);
                if (ly.pitch < 0) {
                    if (error) *error = "bad layer pitch " + p->dump();
                    return false;
                }
            }
            if (auto p = lj.find("partials"); p != lj.end() && p->is_array())
                ly.partials = p->get<std::vector<float>>();
            if (auto n = lj.find("notes"); n != lj.end() && n->is_array())
                if (!ParseNotes(*n, ly.notes, error)) return false;
            r.layers.push_back(std::move(ly));
        }
    } catch (const json::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    out = std::move(r);
    return true;
}

Pcm Render(const Recipe& rc, int sampleRate) {
    const int fs = std::clamp(sampleRate, 8000, 96000);
    const long frames = std::max(1L, std::lround(rc.duration * fs));
    // Room for note tails that run past the end; a loop folds them back onto its start.
    float tail = rc.loop ? std::min(2.0f, rc.duration * 0.25f) : 0.0f;
    // Finds the longest overhang: a note at 7 s that sounds for 3 s in an 8 s loop needs 2 s.
    for (const Layer& ly : rc.layers)
        for (const Note& n : ly.notes) tail = std::max(tail, n.at + NoteSpan(ly, n) - rc.duration);
    const long total = rc.loop ? frames + std::lround(tail * fs) + 1 : frames;
    Buffers buf{std::vector<float>(total, 0.0f), std::vector<float>(total, 0.0f), fs};

    for (std::size_t li = 0; li < rc.layers.size(); ++li) {
        const Layer& ly = rc.layers[li];
        // Each layer has its own sequence, so editing the notes of one layer leaves the randomness
        // of the others as it was.
        Rng rng(rc.seed * 7919u + static_cast<std::uint32_t>(li) * 104729u + 1u);
        switch (ly.instrument) {
            case Instrument::Drone:
                RenderDrone(ly, rc, buf);
                break;
            case Instrument::Noise:
                RenderNoise(ly, rc, buf, rng);
                break;
            case Instrument::Bell:
                for (const Note& n : ly.notes) RenderBell(ly, n, buf);
                break;
            case Instrument::Pluck:
                for (const Note& n : ly.notes) RenderPluck(ly, n, buf, rng);
                break;
            case Instrument::Pad:
            case Instrument::Tone:
                for (const Note& n : ly.notes) RenderPadOrTone(ly, n, rc, buf, rng);
                break;
        }
    }

    std::vector<float> L(frames), R(frames);
    for (long i = 0; i < total; ++i) {
        // The modulo also handles a tail longer than the loop, which wraps round more than once.
        long k = rc.loop ? i % frames : i;
        if (k >= frames) break;
        L[k] += buf.l[i];
        R[k] += buf.r[i];
    }
    buf = {};

    // Reverb and DC blocking.
    const bool wet = rc.reverb.mix > 0;
    Freeverb verb(fs, rc.reverb.size, rc.reverb.damping);
    float dcl = 0, dcr = 0, pxl = 0, pxr = 0;
    // Coefficient of a one-pole high-pass at about 25 Hz, 0.9964 at 44100; it removes constant
    // offset but leaves audible bass.
    const float dcR = 1.0f - 2.0f * static_cast<float>(std::numbers::pi) * 25.0f / fs;
    std::vector<float> outL(frames), outR(frames);
    // A loop first runs its last seconds through the reverb, so the seam hears its own tail.
    const long preroll = rc.loop ? std::min(frames, static_cast<long>(fs) * 4) : 0;
    for (long j = -preroll; j < frames; ++j) {
        // Pre-roll reads from the end of the loop: j = -1 is its last frame. It primes both the
        // reverb and the DC filter.
        const long i = j < 0 ? frames + j : j;
        float l = L[i], r = R[i];
        if (wet) {
            float wl, wr;
            verb.Process((l + r) * 0.5f, wl, wr);
            l = l * (1.0f - rc.reverb.mix * 0.5f) + wl * rc.reverb.mix;
            r = r * (1.0f - rc.reverb.mix * 0.5f) + wr * rc.reverb.mix;
        }
        float yl = l - pxl + dcR * dcl;
        float yr = r - pxr + dcR * dcr;
        pxl = l, pxr = r, dcl = yl, dcr = yr;
        if (j < 0) continue;
        outL[i] = yl;
        outR[i] = yr;
    }

    // The small starting value prevents division by zero for a silent recipe. Both ears share one
    // peak, which preserves the stereo balance and puts the loudest sample at the recipe's gain.
    float peak = 1e-6f;
    for (long i = 0; i < frames; ++i) peak = std::max({peak, std::abs(outL[i]), std::abs(outR[i])});
    const float scale = std::clamp(rc.gain, 0.0f, 1.0f) / peak;
    Pcm pcm;
    pcm.sampleRate = fs;
    pcm.samples.resize(static_cast<std::size_t>(frames) * 2);
    // One-shots fade over their last 5 ms, 220 frames at 44100, to end without a click. A loop
    // gets none, since it would dip at every seam.
    const long fadeOut = rc.loop ? 0 : std::min(frames, static_cast<long>(fs / 200));
    for (long i = 0; i < frames; ++i) {
        float f = fadeOut > 0 && i >= frames - fadeOut ? static_cast<float>(frames - i) / fadeOut : 1.0f;
        auto q = [&](float v) {
            return static_cast<std::int16_t>(std::lround(std::clamp(v * scale * f, -1.0f, 1.0f) * 32767.0f));
        };
        pcm.samples[2 * i] = q(outL[i]);
        pcm.samples[2 * i + 1] = q(outR[i]);
    }
    return pcm;
}

}  // namespace engine::synth
