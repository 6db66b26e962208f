/*
 * Synthesizes the game's sounds from a table of recipes: a recipe function mixes tones, noise
 * bursts or both into a float buffer, which is then scaled to 16-bit samples. Lookups go through a
 * library built on first use, whose entries hold just a length and a maker, so a recipe runs when
 * samples() is first called on its clip. Synthesize bypasses the library and renders a fresh clip
 * at once. The table's seconds size the buffer and notes are cut at its end, so a recipe and its
 * table entry have to change together.
 */
#include "platform/audio/AudioClips.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <numbers>
#include <set>
#include <string>

namespace engine {

namespace {
constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float rate = static_cast<float>(AudioClips::sampleRate);

// A float mix buffer with the few building blocks the recipes share.
class Synth {
public:
    explicit Synth(size_t frames) : buffer_(frames, 0.0f) {}
    // Truncates to whole samples. The declared clip length and the buffer both come from here, so
    // they agree and samples() has nothing to cut or pad.
    static size_t Frames(float seconds) { return static_cast<size_t>(seconds * rate); }
    size_t size() const { return buffer_.size(); }
    float& operator[](size_t i) { return buffer_[i]; }

    // Deterministic white noise in -1..1 (xorshift), so every run makes the same samples.
    float Noise() {
        // The state must never be zero, since xorshift would then stay at zero. The steps are
        // invertible, so a nonzero seed is enough.
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        // Dividing the 32-bit state by 2^31 gives 0 to 2; subtracting 1 centres it on zero.
        return static_cast<float>(noise_) / 2147483648.0f - 1.0f;
    }

    // A tone from `start` seconds for `length` seconds whose pitch glides exponentially from f0 to f1,
    // with `harmonics` partials falling off as 1/n, a 3 ms attack and an exponential decay.
    void Tone(float start, float length, float f0, float f1, float amplitude, float decayPerSecond,
              int harmonics = 1, float vibrato = 0.0f) {
        const size_t first = static_cast<size_t>(start * rate);
        const size_t count = static_cast<size_t>(length * rate);
        float phase = 0.0f;
        // The second test drops whatever would run past the buffer, so a note may start late or be
        // too long without writing out of range.
        for (size_t i = 0; i < count && first + i < size(); ++i) {
            const float t = static_cast<float>(i) / rate;
            const float u = t / length;
            // Equal times give equal pitch ratios: 880 to 1320 Hz passes about 1078 Hz halfway.
            // Both frequencies must be above zero.
            float f = f0 * std::pow(f1 / f0, u);
            // Vibrato is a fraction of the pitch, so 0.006 sways it by up to 0.6 %. It swings 5.5
            // times a second and takes a third of a second to reach full depth.
            if (vibrato > 0.0f) f *= 1.0f + vibrato * std::sin(twoPi * 5.5f * t) * std::min(1.0f, t * 3.0f);
            // Phase is summed step by step because the pitch changes with each sample; multiplying
            // the current pitch by t would give the wrong pitch during a glide.
            phase += twoPi * f / rate;
            // Keeps the phase small so float precision holds on long notes. A whole turn can be
            // taken off unheard because the partials are whole multiples of the phase.
            if (phase > twoPi) phase -= twoPi;
            float s = 0.0f;
            for (int h = 1; h <= harmonics; ++h)
                s += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
            // Added, not assigned, so layers mix. The sum may exceed 1 here, as Finish rescales
            // it.
            buffer_[first + i] += amplitude * s * Envelope(t, length, decayPerSecond);
        }
    }

    // Noise through a band-pass whose centre glides from c0 to c1 Hz, under an envelope.
    void NoiseBurst(float start, float length, float c0, float c1, float amplitude, float decayPerSecond,
                    bool swell = false) {
        const size_t first = static_cast<size_t>(start * rate);
        const size_t count = static_cast<size_t>(length * rate);
        float low = 0.0f, band = 0.0f;
        for (size_t i = 0; i < count && first + i < size(); ++i) {
            const float t = static_cast<float>(i) / rate;
            const float u = t / length;
            const float centre = c0 * std::pow(c1 / c0, u);
            // Coefficient of a state-variable filter, with 0.7 as its damping. Capping the centre
            // at a sixth of the rate limits f to 2 * sin(pi / 6) = 1, because larger values push
            // this kind of filter towards instability.
            const float f = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(centre, rate / 6.0f) / rate);
            const float high = Noise() - low - 0.7f * band;
            band += f * high;
            low += f * band;
            // A swell is a half sine over the whole burst and ignores decayPerSecond, which is why
            // its callers pass 0 there.
            const float env =
                swell ? std::sin(std::numbers::pi_v<float> * u) : Envelope(t, length, decayPerSecond);
            buffer_[first + i] += amplitude * band * env;
        }
    }

    // Scales to `peak` and fades the very ends so nothing clicks.
    std::vector<int16_t> Finish(float peak) {
        float loudest = 0.0f;
        for (float s : buffer_)
            loudest = std::max(loudest, std::abs(s));
        // Amplitudes in a recipe matter only relative to each other: a mix topping out at 1.4 with
        // a peak of 0.7 is halved. A silent buffer gets zero gain instead of a division by zero.
        const float gain = loudest > 0.0f ? peak / loudest : 0.0f;
        // Two milliseconds, or half the buffer if that is shorter, so the two ramps never overlap.
        const size_t fade = std::min(size() / 2, static_cast<size_t>(0.002f * rate));
        std::vector<int16_t> samples(size());
        for (size_t i = 0; i < size(); ++i) {
            float s = buffer_[i] * gain;
            if (i < fade) s *= static_cast<float>(i) / static_cast<float>(fade);
            if (size() - 1 - i < fade) s *= static_cast<float>(size() - 1 - i) / static_cast<float>(fade);
            samples[i] = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        }
        return samples;
    }

private:
    static float Envelope(float t, float length, float decayPerSecond) {
        const float attack = std::min(1.0f, t / 0.003f);
        const float release = std::min(1.0f, (length - t) / 0.01f); // every note ends at zero
        // With a decay of 30, a 0.09 s tone is down to about 9 % when the release begins at 0.08
        // s, so little is left to cut.
        return attack * std::exp(-decayPerSecond * t) * std::max(0.0f, release);
    }
    std::vector<float> buffer_;
    uint32_t noise_ = 0x9E3779B9u;
};

// Equal temperament, where 12 semitones double the frequency: Note(3) is about 523 Hz and
// Note(-12) is 220 Hz.
float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

std::vector<int16_t> Blip(Synth& s) {
    s.Tone(0.0f, 0.09f, 880.0f, 1320.0f, 1.0f, 30.0f, 2);
    return s.Finish(0.7f);
}

std::vector<int16_t> Thud(Synth& s) {
    s.Tone(0.0f, 0.25f, 130.0f, 50.0f, 1.0f, 16.0f);
    s.NoiseBurst(0.0f, 0.06f, 600.0f, 200.0f, 0.6f, 60.0f);
    return s.Finish(0.85f);
}

std::vector<int16_t> Whoosh(Synth& s) {
    s.NoiseBurst(0.0f, 0.225f, 400.0f, 2500.0f, 1.0f, 0.0f, true);
    // Starts before the first swell ends at 0.225 s, so one fades while the other rises and no gap
    // is heard.
    s.NoiseBurst(0.18f, 0.27f, 2500.0f, 600.0f, 0.8f, 0.0f, true);
    return s.Finish(0.6f);
}

std::vector<int16_t> Coin(Synth& s) {
    s.Tone(0.0f, 0.08f, Note(14), Note(14), 0.8f, 4.0f, 3);  // B5
    // Begins at 0.07 s, just as the first note enters its 10 ms release, so the two cross over.
    s.Tone(0.07f, 0.33f, Note(19), Note(19), 0.8f, 9.0f, 3); // E6
    return s.Finish(0.7f);
}

std::vector<int16_t> Fanfare(Synth& s) {
    const int steps[4] = {3, 7, 10, 15}; // C5 E5 G5 C6
    for (int i = 0; i < 3; ++i) {
        // Each note lasts 0.03 s into the next. The fourth step falls at 3 * 0.13 = 0.39 s, where
        // the held notes below come in.
        s.Tone(0.13f * static_cast<float>(i), 0.16f, Note(steps[i]), Note(steps[i]), 0.7f, 5.0f, 5);
    }
    s.Tone(0.39f, 0.76f, Note(steps[3]), Note(steps[3]), 0.8f, 2.5f, 5, 0.006f);
    s.Tone(0.39f, 0.76f, Note(steps[1]), Note(steps[1]), 0.4f, 2.5f, 3); // the third under it
    return s.Finish(0.75f);
}

std::vector<int16_t> Hit(Synth& s) {
    s.Tone(0.0f, 0.18f, 240.0f, 100.0f, 1.0f, 22.0f, 2);
    s.NoiseBurst(0.0f, 0.05f, 3000.0f, 1200.0f, 0.9f, 50.0f);
    return s.Finish(0.85f);
}

std::vector<int16_t> WallThud(Synth& s) {
    s.Tone(0.0f, 0.4f, 85.0f, 38.0f, 1.0f, 9.0f, 2);
    s.NoiseBurst(0.0f, 0.12f, 300.0f, 120.0f, 0.8f, 25.0f);
    return s.Finish(0.9f);
}

std::vector<int16_t> MergePop(Synth& s) {
    s.Tone(0.0f, 0.15f, 300.0f, 950.0f, 1.0f, 20.0f, 2);
    s.NoiseBurst(0.0f, 0.02f, 2000.0f, 2000.0f, 0.3f, 100.0f);
    return s.Finish(0.75f);
}

std::vector<int16_t> LevelFail(Synth& s) {
    const int steps[4] = {-2, -3, -4, -5}; // G4 F#4 F4 E4
    for (int i = 0; i < 3; ++i) {
        // Each note sags by 1 % as it sounds, and the last one by 3 %.
        s.Tone(0.3f * static_cast<float>(i), 0.32f, Note(steps[i]), Note(steps[i]) * 0.99f, 0.8f, 2.0f, 4);
    }
    s.Tone(0.9f, 0.6f, Note(steps[3]), Note(steps[3]) * 0.97f, 0.8f, 1.5f, 4, 0.012f);
    return s.Finish(0.7f);
}

// Half a second: 120 beats per minute.
constexpr float musicBeat = 0.5f;

std::vector<int16_t> Music(Synth& s) {
    // 120 beats per minute, four bars of C, A minor, F, G; every note ends inside the loop.
    constexpr float beat = musicBeat;
    const int roots[4] = {-9, -12, -16, -14}; // C4 A3 F3 G3
    // Semitones from root to third: 3 makes the second bar minor, 4 makes the others major.
    const int thirds[4] = {4, 3, 4, 4};
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = static_cast<float>(bar) * 4 * beat;
        const int root = roots[bar];
        for (int b = 0; b < 4; ++b) {
            // The bass plays an octave below the root, and each note stops a tenth of a beat early
            // so repeats stay separate.
            s.Tone(t0 + static_cast<float>(b) * beat, beat * 0.9f, Note(root - 12), Note(root - 12), 0.5f,
                   3.0f, 2);
        }
        for (int interval : {0, thirds[bar], 7}) {
            // Ends 0.02 s before the bar does, so the last chord is over at 7.98 s of the 8 s loop
            // and nothing is cut at the seam.
            s.Tone(t0, 4 * beat - 0.02f, Note(root + interval), Note(root + interval), 0.16f, 0.4f, 3);
        }
        for (int e = 0; e < 8; ++e) {
            s.NoiseBurst(t0 + static_cast<float>(e) * beat * 0.5f, 0.05f, 7000.0f, 7000.0f, 0.12f, 70.0f);
        }
    }
    return s.Finish(0.5f);
}

std::vector<int16_t> Click(Synth& s) {
    s.Tone(0.0f, 0.06f, 1900.0f, 1400.0f, 0.8f, 70.0f, 2);
    s.NoiseBurst(0.0f, 0.012f, 4000.0f, 4000.0f, 0.4f, 200.0f);
    return s.Finish(0.55f);
}

std::vector<int16_t> LevelUp(Synth& s) {
    // A quick rising major arpeggio with a bright top: a soldier growing a tier.
    const int steps[4] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i) {
        const float t = 0.05f * static_cast<float>(i);
        // Later notes are shorter, so all four end together at 0.42 s, the clip's length.
        s.Tone(t, 0.42f - t, Note(steps[i] + 12), Note(steps[i] + 12), 0.5f, 9.0f, 3);
    }
    s.Tone(0.0f, 0.12f, 400.0f, 900.0f, 0.35f, 18.0f, 2);
    return s.Finish(0.7f);
}

std::vector<int16_t> GatePass(Synth& s) {
    // An airy swish through the gate with a chime on top.
    s.NoiseBurst(0.0f, 0.22f, 900.0f, 4200.0f, 0.6f, 0.0f, true);
    s.Tone(0.05f, 0.33f, Note(22), Note(22), 0.45f, 10.0f, 2);
    s.Tone(0.1f, 0.28f, Note(27), Note(27), 0.35f, 12.0f, 2);
    return s.Finish(0.6f);
}

std::vector<int16_t> BlockHit(Synth& s) {
    // A hollow knock on a value block: short and mid-pitched, so a stream of hits stays light.
    s.Tone(0.0f, 0.1f, 520.0f, 330.0f, 1.0f, 45.0f, 3);
    s.NoiseBurst(0.0f, 0.025f, 2500.0f, 1500.0f, 0.5f, 120.0f);
    return s.Finish(0.6f);
}

std::vector<int16_t> ChestOpen(Synth& s) {
    // The lid creaks up, then treasure sparkles: a rising shimmer of high notes.
    s.Tone(0.0f, 0.7f, 180.0f, 260.0f, 0.45f, 1.5f, 5, 0.03f);
    s.NoiseBurst(0.0f, 0.7f, 500.0f, 800.0f, 0.15f, 0.0f, true);
    const int sparkle[8] = {15, 19, 22, 27, 31, 34, 39, 43};
    for (int i = 0; i < 8; ++i) {
        // Starts run from 0.55 to 1.11 s, so the last three notes would outlast the 1.6 s buffer.
        // They are cut there, and the closing fade in Finish stands in for their release.
        s.Tone(0.55f + 0.08f * static_cast<float>(i), 0.7f, Note(sparkle[i]), Note(sparkle[i]), 0.28f, 6.0f,
               2);
    }
    return s.Finish(0.7f);
}

std::vector<int16_t> Throw(Synth& s) {
    s.NoiseBurst(0.0f, 0.2f, 700.0f, 2600.0f, 1.0f, 0.0f, true);
    return s.Finish(0.5f);
}

std::vector<int16_t> GunShot(Synth& s) {
    s.NoiseBurst(0.0f, 0.12f, 4000.0f, 900.0f, 1.0f, 38.0f);
    s.Tone(0.0f, 0.1f, 180.0f, 70.0f, 0.7f, 40.0f, 2);
    return s.Finish(0.6f);
}

std::vector<int16_t> RocketLaunch(Synth& s) {
    s.NoiseBurst(0.0f, 0.5f, 300.0f, 1400.0f, 1.0f, 4.0f);
    s.Tone(0.0f, 0.2f, 90.0f, 55.0f, 0.8f, 14.0f, 2);
    return s.Finish(0.65f);
}

std::vector<int16_t> Laser(Synth& s) {
    s.Tone(0.0f, 0.18f, 1900.0f, 420.0f, 1.0f, 12.0f, 3);
    return s.Finish(0.45f);
}

std::vector<int16_t> Zap(Synth& s) {
    s.NoiseBurst(0.0f, 0.3f, 5000.0f, 1500.0f, 1.0f, 10.0f);
    // The vibrato is still growing when this tone ends: 0.25 * 3 = 0.75 of full depth, or 3.75 %.
    s.Tone(0.0f, 0.25f, 120.0f, 90.0f, 0.5f, 8.0f, 5, 0.05f);
    return s.Finish(0.6f);
}

std::vector<int16_t> BrickBreak(Synth& s) {
    s.NoiseBurst(0.0f, 0.08f, 1800.0f, 600.0f, 1.0f, 30.0f);
    // Each burst starts before the previous one ends and is quieter, which makes one crumbling
    // sound instead of three hits.
    s.NoiseBurst(0.05f, 0.12f, 900.0f, 400.0f, 0.7f, 25.0f);
    s.NoiseBurst(0.12f, 0.2f, 1300.0f, 500.0f, 0.5f, 20.0f);
    s.Tone(0.0f, 0.2f, 110.0f, 60.0f, 0.6f, 20.0f, 2);
    return s.Finish(0.75f);
}

std::vector<int16_t> PlankCrack(Synth& s) {
    s.NoiseBurst(0.0f, 0.04f, 3500.0f, 2500.0f, 1.0f, 60.0f);
    // Delayed by 10 ms so the snap of the noise comes first.
    s.Tone(0.01f, 0.22f, 260.0f, 150.0f, 0.8f, 16.0f, 4);
    return s.Finish(0.7f);
}

std::vector<int16_t> GateTick(Synth& s) {
    s.Tone(0.0f, 0.12f, Note(7), Note(12), 0.9f, 22.0f, 3);
    return s.Finish(0.55f);
}

std::vector<int16_t> TargetKnock(Synth& s) {
    s.Tone(0.0f, 0.14f, 520.0f, 380.0f, 1.0f, 30.0f, 3);
    s.NoiseBurst(0.0f, 0.03f, 2500.0f, 2500.0f, 0.4f, 80.0f);
    return s.Finish(0.6f);
}

// A rising boing with a wobble: something springs up.
std::vector<int16_t> Spring(Synth& s) {
    s.Tone(0.0f, 0.4f, 180.0f, 720.0f, 1.0f, 6.0f, 3, 0.05f);
    return s.Finish(0.7f);
}

// A short falling tone: something got weaker.
std::vector<int16_t> Slump(Synth& s) {
    s.Tone(0.0f, 0.3f, 620.0f, 210.0f, 1.0f, 9.0f, 2);
    return s.Finish(0.6f);
}

// If seconds is longer than the notes, the clip ends in silence, as with "throw", whose burst
// stops at 0.2 of 0.22 s; if shorter, they are cut.
struct Recipe {
    std::string_view name;
    /// Length in seconds; the clip's length is known before its samples are made.
    float seconds;
    std::vector<int16_t> (*make)(Synth&);
};
// Names must be unique: the library keeps the first entry of a repeated name and Synthesize also
// stops at the first, while Names would list both.
constexpr Recipe recipes[] = {
    {"blip", 0.09f, Blip},
    {"thud", 0.25f, Thud},
    {"whoosh", 0.45f, Whoosh},
    {"coin", 0.4f, Coin},
    {"fanfare", 1.15f, Fanfare},
    {"hit", 0.18f, Hit},
    {"wallThud", 0.4f, WallThud},
    {"mergePop", 0.15f, MergePop},
    {"levelFail", 1.5f, LevelFail},
    {"music", 16 * musicBeat, Music},
    {"click", 0.06f, Click},
    {"levelUp", 0.42f, LevelUp},
    {"gatePass", 0.38f, GatePass},
    {"blockHit", 0.1f, BlockHit},
    {"chestOpen", 1.6f, ChestOpen},
    {"throw", 0.22f, Throw},
    {"gunShot", 0.16f, GunShot},
    {"rocketLaunch", 0.5f, RocketLaunch},
    {"laser", 0.18f, Laser},
    {"zap", 0.3f, Zap},
    {"brickBreak", 0.35f, BrickBreak},
    {"plankCrack", 0.25f, PlankCrack},
    {"gateTick", 0.12f, GateTick},
    {"targetKnock", 0.14f, TargetKnock},
    {"spring", 0.4f, Spring},
    {"slump", 0.3f, Slump},
};

AudioClip Made(const Recipe& r) {
    Synth s(Synth::Frames(r.seconds));
    return AudioClip(std::string(r.name), AudioClips::sampleRate, r.make(s));
}

AudioClip Deferred(const Recipe& r) {
    // The maker keeps a reference to the recipe and may run much later, so r must outlive the
    // clip. Entries of the static table do; a local Recipe would not.
    return AudioClip(std::string(r.name), AudioClips::sampleRate, Synth::Frames(r.seconds), [&r] {
        Synth s(Synth::Frames(r.seconds));
        return r.make(s);
    });
}

struct Library {
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, AudioClip, std::less<>> clips;
    std::set<std::string, std::less<>> reportedUnknown;
    AudioClip silent;
};

Library& TheLibrary() {
    // A function-local static is initialized once, even if several threads arrive together.
    static Library library = [] {
        Library l;
        // Only the recipes are noted here; each clip is made when its samples are first needed.
        for (const Recipe& r : recipes)
            l.clips.emplace(std::string(r.name), Deferred(r));
        l.silent.name = "silent";
        return l;
    }();
    return library;
}
} // namespace

const AudioClip& AudioClips::Get(std::string_view name) {
    Library& l = TheLibrary();
    // The map is not changed after it is built, so the returned reference stays valid while the
    // library exists.
    if (auto it = l.clips.find(name); it != l.clips.end()) return it->second;
    // insert reports true just the first time, so a missing name asked for every frame warns once.
    if (l.reportedUnknown.insert(std::string(name)).second) {
        Warning("there is no sound named '" + std::string(name) + "'; it plays silence");
    }
    return l.silent;
}

bool AudioClips::Has(std::string_view name) {
    // Unlike Get, asking here about an unknown name neither warns nor records it.
    return TheLibrary().clips.count(name) > 0;
}

const std::vector<std::string_view>& AudioClips::Names() {
    // The views point at the string literals in the table, so they stay valid for the whole run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Recipe& r : recipes)
            n.push_back(r.name);
        return n;
    }();
    return names;
}

// Renders anew on each call and shares no samples with the library's clip. An unknown name yields
// an empty clip without a warning.
AudioClip AudioClips::Synthesize(std::string_view name) {
    for (const Recipe& r : recipes) {
        if (r.name == name) return Made(r);
    }
    return {};
}

} // namespace engine
