/*
 * Keeps samples in a block that copies of a clip share, filled either at construction or by the
 * first samples() call, with one once_flag covering both routes.
 */
#include "platform/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string clipName, int rate, std::vector<int16_t> madeSamples)
    : name(std::move(clipName)), sampleRate(rate), frames_(madeSamples.size()),
      data_(std::make_shared<Deferred>()) {
    data_->samples = std::move(madeSamples);
    // Spends the flag on an empty call, so samples() finds it used and hands back these samples as
    // given.
    std::call_once(data_->once, [] {});
    data_->made = true;
}

AudioClip::AudioClip(std::string clipName, int rate, size_t frames, Maker make)
    : name(std::move(clipName)), sampleRate(rate), frames_(frames), data_(std::make_shared<Deferred>()) {
    data_->make = std::move(make);
}

const std::vector<int16_t>& AudioClip::samples() const {
    static const std::vector<int16_t> none;
    if (!data_) return none;
    Deferred& d = *data_;
    std::call_once(d.once, [&d, frames = frames_] {
        if (d.make) d.samples = d.make();
        d.samples.resize(frames, 0);
        d.make = nullptr;
        d.made = true;
    });
    return d.samples;
}

bool AudioClip::isMade() const {
    return !data_ || data_->made;
}

} // namespace engine
