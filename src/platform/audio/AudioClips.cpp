/*
 * Keeps one process-wide table of named recipes and a clip for each, behind a single mutex.
 * Registering stores a pointer to the recipe and a clip that knows its length but holds no
 * samples; the recipe runs later, when samples() is first called on that clip, after the lock here
 * has been released. Get hands out references into the table, while Synthesize goes back to the
 * recipe and runs it again.
 */
#include "platform/audio/AudioClips.h"

#include "platform/Log.h"
#include "platform/audio/Synth.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace engine {

namespace {

AudioClip Made(const ClipRecipe& r) {
    Synth s(Synth::Frames(r.seconds));
    return AudioClip(std::string(r.name), AudioClips::sampleRate, r.make(s));
}

AudioClip Deferred(const ClipRecipe& r) {
    // The lambda holds a reference to the recipe, so the recipe must outlive the clip and its
    // copies.
    return AudioClip(std::string(r.name), AudioClips::sampleRate, Synth::Frames(r.seconds), [&r] {
        Synth s(Synth::Frames(r.seconds));
        return r.make(s);
    });
}

struct Library {
    Library() { silent.name = "silent"; }
    // The sound device's warm-up reads the library from its own thread.
    std::mutex mutex;
    // The transparent comparison lets find and count take a string_view without building a string.
    std::map<std::string, AudioClip, std::less<>> clips;
    std::vector<const ClipRecipe*> recipes; // in the order registered
    std::set<std::string, std::less<>> reportedUnknown;
    AudioClip silent;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

const ClipRecipe* Find(const Library& l, std::string_view name) {
    for (const ClipRecipe* r : l.recipes)
        if (r->name == name) return r;
    return nullptr;
}

} // namespace

void AudioClips::Register(std::span<const ClipRecipe> recipes) {
    Library& l = TheLibrary();
    const std::lock_guard lock(l.mutex);
    for (const ClipRecipe& r : recipes) {
        // Pointers are compared, so registering the same table twice is silent.
        if (const ClipRecipe* known = Find(l, r.name)) {
            if (known != &r)
                Warning("a second sound named '" + std::string(r.name) +
                        "' was registered; the first is kept");
            continue;
        }
        // Only the recipe is noted here; the clip is made when its samples are first needed.
        l.recipes.push_back(&r);
        l.clips.emplace(std::string(r.name), Deferred(r));
    }
}

const AudioClip& AudioClips::Get(std::string_view name) {
    Library& l = TheLibrary();
    const std::lock_guard lock(l.mutex);
    // The reference outlives the lock: entries are never erased, and a map does not move its nodes
    // on insertion.
    if (auto it = l.clips.find(name); it != l.clips.end()) return it->second;
    if (l.reportedUnknown.insert(std::string(name)).second) {
        Warning("there is no sound named '" + std::string(name) + "'; it plays silence");
    }
    return l.silent;
}

bool AudioClips::Has(std::string_view name) {
    Library& l = TheLibrary();
    const std::lock_guard lock(l.mutex);
    return l.clips.count(name) > 0;
}

std::vector<std::string_view> AudioClips::Names() {
    Library& l = TheLibrary();
    const std::lock_guard lock(l.mutex);
    std::vector<std::string_view> names;
    names.reserve(l.recipes.size());
    for (const ClipRecipe* r : l.recipes)
        names.push_back(r->name);
    return names;
}

AudioClip AudioClips::Synthesize(std::string_view name) {
    Library& l = TheLibrary();
    const ClipRecipe* r = nullptr;
    {
        // The lock covers the lookup alone, so a slow recipe does not hold up other threads.
        const std::lock_guard lock(l.mutex);
        r = Find(l, name);
    }
    return r ? Made(*r) : AudioClip{};
}

} // namespace engine
