/*
 * Counts, names, reserves and clears the handlers of the whole bus by walking the event list. The
 * visitors are generic lambdas because each Delegate type depends on its payload.
 */
#include "core/EventManager.h"

size_t EventManager::AttachedHandlerCount() {
    size_t total = 0;
    ForEachEvent([&](const char*, const auto& event) { total += event.Count(); });
    return total;
}

std::string EventManager::AttachedHandlerList() {
    std::string list;
    ForEachEvent([&](const char* name, const auto& event) {
        if (event.Empty()) return;
        // Tests the list, not the index, since empty events are skipped.
        if (!list.empty()) list += ", ";
        list += name;
        list += ' ';
        list += std::to_string(event.Count());
    });
    return list;
}

void EventManager::ReserveHandlers() {
    ForEachEvent([](const char*, auto& event) {
        constexpr size_t kRoom = 32;
        event.Reserve(kRoom);
    });
}

void EventManager::DetachAll() {
    ForEachEvent([](const char*, auto& event) { event.Clear(); });
}
