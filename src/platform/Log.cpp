#include "platform/Log.h"

#include <cstdio>

namespace engine {

namespace {
bool gInfoEnabled = true;
}

void Warning(std::string_view message) {
    std::fprintf(stderr, "legion-rush: warning: %.*s\n", static_cast<int>(message.size()), message.data());
}

void Info(std::string_view message) {
    if (!gInfoEnabled) return;
    std::fprintf(stderr, "legion-rush: %.*s\n", static_cast<int>(message.size()), message.data());
}

void SetInfoEnabled(bool enabled) {
    gInfoEnabled = enabled;
}

} // namespace engine
