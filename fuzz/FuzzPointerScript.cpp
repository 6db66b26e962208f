// The --input pointer script: any text either parses into ordered, finite events or is refused with
// a message.
#include "platform/HeadlessBackend.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ScriptedPointerEvent> events;
    std::string error;
    if (!engine::ParsePointerScript(text, events, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        if (!std::isfinite(e.event.position.x) || !std::isfinite(e.event.position.y)) std::abort();
        if (i > 0 && events[i - 1].frame > e.frame) std::abort();
    }
    return 0;
}
