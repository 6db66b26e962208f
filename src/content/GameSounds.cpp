/*
 * Synthesizes the game's effects and music as 16-bit samples. Each recipe function layers tones
 * and noise bursts on the Synth it is given, timed in seconds from the start of the clip, and
 * returns what Finish yields. The table near the end pairs each function with a clip name and a
 * length, and RegisterGameSounds hands that table over once. Pitches are given in hertz or through
 * Note, which counts semitones from A4, so 3 is C5 and 15 is C6. Other code asks for clips by
 * name, so renaming an entry means changing its callers too.
 */
#include "content/GameSounds.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/Synth.h"

#include <cstdint>
#include <vector>

namespace {

using engine::Note;
using engine::Synth;

std::vector<int16_t> Blip(Synth& s) {
    // The pitch climbs from 880 to 1320 Hz, a ratio of 3 to 2, which is a musical fifth.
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
    // Starts at 0.18 s, before the first sweep ends at 0.225 s, and at the 2500 Hz that sweep
    // reaches, so the rise turns into the fall without a gap.
    s.NoiseBurst(0.18f, 0.27f, 2500.0f, 600.0f, 0.8f, 0.0f, true);
    return s.Finish(0.6f);
}

std::vector<int16_t> Coin(Synth& s) {
    s.Tone(0.0f, 0.08f, Note(14), Note(14), 0.8f, 4.0f, 3);  // B5
    // Enters 0.01 s before the first note ends, so the two join; it ends at 0.07 + 0.33 = 0.4 s,
    // the length given in the table.
    s.Tone(0.07f, 0.33f, Note(19), Note(19), 0.8f, 9.0f, 3); // E6
    return s.Finish(0.7f);
}

std::vector<int16_t> Fanfare(Synth& s) {
    const int steps[4] = {3, 7, 10, 15}; // C5 E5 G5 C6
    // The first three notes start 0.13 s apart and last 0.16 s, so each runs slightly into the
    // next. The fourth is held and therefore stands outside the loop, at 3 * 0.13 = 0.39 s.
    for (int i = 0; i < 3; ++i) {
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
    // Lower and longer than Thud: 85 down to 38 Hz over 0.4 s, against 130 down to 50 Hz over 0.25
    // s.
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
        // Each note sags by 1 percent while it sounds and overlaps the next by 0.02 s.
        s.Tone(0.3f * static_cast<float>(i), 0.32f, Note(steps[i]), Note(steps[i]) * 0.99f, 0.8f, 2.0f, 4);
    }
    // The held last note sags further, by 3 percent, and ends at 0.9 + 0.6 = 1.5 s.
    s.Tone(0.9f, 0.6f, Note(steps[3]), Note(steps[3]) * 0.97f, 0.8f, 1.5f, 4, 0.012f);
    return s.Finish(0.7f);
}

// Half a second: 120 beats per minute.
constexpr float musicBeat = 0.5f;

std::vector<int16_t> Music(Synth& s) {
    // 120 beats per minute, four bars of C, A minor, F, G; every note ends inside the loop.
    constexpr float beat = musicBeat;
    const int roots[4] = {-9, -12, -16, -14}; // C4 A3 F3 G3
    // Semitones from each root to its third: 3 makes the A chord minor, 4 makes the others major.
    // Entries pair up with roots by bar.
    const int thirds[4] = {4, 3, 4, 4};
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = static_cast<float>(bar) * 4 * beat;
        const int root = roots[bar];
        // Bass: the root an octave down on every beat. A note lasts 0.45 s of the 0.5 s beat, so
        // repeated notes stay separate.
        for (int b = 0; b < 4; ++b) {
            s.Tone(t0 + static_cast<float>(b) * beat, beat * 0.9f, Note(root - 12), Note(root - 12), 0.5f,
                   3.0f, 2);
        }
        // The chord is root, third and fifth, held for the bar. In the first bar -9, -5 and -2
        // give C4, E4 and G4. Stopping 0.02 s early makes the last chord end at 7.98 s, inside the
        // 8 s loop.
        for (int interval : {0, thirds[bar], 7}) {
            s.Tone(t0, 4 * beat - 0.02f, Note(root + interval), Note(root + interval), 0.16f, 0.4f, 3);
        }
        // Hi-hat on the half beats: eight ticks, 0.25 s apart, in each 2 s bar.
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
        // The length shrinks as the start moves on, so all four notes end together at 0.42 s.
        // Adding 12 lifts the steps an octave, to C6, E6, G6 and C7.
        s.Tone(t, 0.42f - t, Note(steps[i] + 12), Note(steps[i] + 12), 0.5f, 9.0f, 3);
    }
    s.Tone(0.0f, 0.12f, 400.0f, 900.0f, 0.35f, 18.0f, 2);
    return s.Finish(0.7f);
}

std::vector<int16_t> GatePass(Synth& s) {
    // An airy swish through the gate with a chime on top.
    s.NoiseBurst(0.0f, 0.22f, 900.0f, 4200.0f, 0.6f, 0.0f, true);
    // The chime is G6 followed by C7; both end at 0.38 s, as 0.05 + 0.33 and 0.1 + 0.28.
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
    // A C major arpeggio climbing from C6 to E8.
    const int sparkle[8] = {15, 19, 22, 27, 31, 34, 39, 43};
    for (int i = 0; i < 8; ++i) {
        // The first sparkle starts at 0.55 s, while the creak still sounds until 0.7 s. Notes
        // start 0.08 s apart but last 0.7 s, so they ring over one another as a shimmer.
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
    s.Tone(0.0f, 0.25f, 120.0f, 90.0f, 0.5f, 8.0f, 5, 0.05f);
    return s.Finish(0.6f);
}

std::vector<int16_t> BrickBreak(Synth& s) {
    // Three bursts with staggered starts, each beginning before the previous one has ended, give a
    // crumble instead of a single crack.
    s.NoiseBurst(0.0f, 0.08f, 1800.0f, 600.0f, 1.0f, 30.0f);
    s.NoiseBurst(0.05f, 0.12f, 900.0f, 400.0f, 0.7f, 25.0f);
    s.NoiseBurst(0.12f, 0.2f, 1300.0f, 500.0f, 0.5f, 20.0f);
    s.Tone(0.0f, 0.2f, 110.0f, 60.0f, 0.6f, 20.0f, 2);
    return s.Finish(0.75f);
}

std::vector<int16_t> PlankCrack(Synth& s) {
    s.NoiseBurst(0.0f, 0.04f, 3500.0f, 2500.0f, 1.0f, 60.0f);
    s.Tone(0.01f, 0.22f, 260.0f, 150.0f, 0.8f, 16.0f, 4);
    return s.Finish(0.7f);
}

std::vector<int16_t> GateTick(Synth& s) {
    // One note gliding up five semitones, from E5 to A5.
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

// Each entry holds the lookup name, the length in seconds and the function that makes the samples.
// The music length is built from the same beat as its notes, 16 * 0.5 = 8 s, so a change of tempo
// keeps the two in step.
constexpr engine::ClipRecipe kGameSounds[] = {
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

} // namespace

void RegisterGameSounds() {
    // A function-local static is initialized only once, even if several threads call at the same
    // time, so later calls skip Register. The comma expression runs the call and then yields true
    // for the variable to hold.
    static const bool registered = (engine::AudioClips::Register(kGameSounds), true);
    (void)registered;
}
