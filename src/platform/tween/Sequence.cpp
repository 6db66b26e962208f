/*
 * Turns chained append calls into timeline items. Each call wraps its argument in a SequenceItem
 * and passes it to the Tweens facility that made the handle, where Append works out the times.
 * With that facility gone, the call changes nothing and still returns the handle.
 */
#include "platform/tween/Sequence.h"

#include "platform/Log.h"
#include "platform/tween/Tweens.h"

#include <cmath>
#include <string>

namespace engine {

Sequence& Sequence::Append(Tween tween) {
    if (Tweens* t = Tweens::Find(owner_)) {
        SequenceItem item;
        item.kind = SequenceItem::Kind::TWEEN;
        // The handle goes by pointer so that Append can tell an item without a tween from one
        // whose tween has ended.
        t->Append(*this, std::move(item), &tween);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Warning("AppendInterval(" + std::to_string(seconds) + "): an interval must be 0 or more; using 0");
        seconds = 0.0f;
    }
    if (Tweens* t = Tweens::Find(owner_)) {
        SequenceItem item;
        item.kind = SequenceItem::Kind::INTERVAL;
        item.end = seconds; // made relative to the sequence's end by Append
        t->Append(*this, std::move(item), nullptr);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(Callback step) {
    if (Tweens* t = Tweens::Find(owner_)) {
        SequenceItem item;
        item.kind = SequenceItem::Kind::CALLBACK;
        item.step = std::move(step);
        t->Append(*this, std::move(item), nullptr);
    }
    return *this;
}

} // namespace engine
