#pragma once
// The library of named sounds. A game registers its recipes (each a length and a function that fills
// a Synth), and each clip is synthesized at 44.1 kHz mono 16-bit only when its samples are first
// needed, then kept for the whole run (the same samples every time). Names are looked up by the
// templates, the level files ("clip" of an AudioSource) and the sound device's warm-up.
#include "platform/audio/AudioClip.h"

#include <span>
#include <string_view>
#include <vector>

namespace engine {

class Synth;

/// How one named sound is made.
struct ClipRecipe {
    std::string_view name;
    /// Length in seconds; the clip's length is known before its samples are made.
    float seconds;
    /// Fills a Synth of that length and returns its finished samples.
    std::vector<int16_t> (*make)(Synth&);
};

class AudioClips {
public:
    static constexpr int sampleRate = 44100;

    /// Adds recipes to the library, in their order. They must live as long as the program (a static
    /// table). A name registered already keeps its first recipe, and a different recipe under it is
    /// reported. Register before the sound device opens, so that its warm-up sees every clip.
    static void Register(std::span<const ClipRecipe> recipes);
    /// The named clip. An unknown name is reported once and gets a silent, empty clip.
    static const AudioClip& Get(std::string_view name);
    static bool Has(std::string_view name);
    /// Every clip name, in the order registered.
    static std::vector<std::string_view> Names();
    /// Makes a fresh copy of a clip from its recipe (empty for an unknown name).
    static AudioClip Synthesize(std::string_view name);
};

} // namespace engine
