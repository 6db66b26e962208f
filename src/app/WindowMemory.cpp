/*
 * Keeps the window rectangle as a small JSON text in the preference store. Reading checks the text
 * step by step, and the first failed check warns and yields no rectangle, so callers never get a
 * half-filled one.
 */
#include "app/WindowMemory.h"

#include "platform/Json.h"
#include "platform/Log.h"

std::optional<engine::WindowRect> ReadWindowGeometry(const engine::PrefsStore& store) {
    const std::optional<std::string> text = store.GetString(kWindowGeometryKey);
    if (!text) return std::nullopt;
    auto reject = [&](const std::string& why) -> std::optional<engine::WindowRect> {
        engine::Warning(std::string("the remembered window '") + kWindowGeometryKey + "' (" + *text + ") " +
                        why + "; the window opens at its default size and place");
        return std::nullopt;
    };
    // With exceptions turned off, broken text parses to a discarded value, which the object check
    // below refuses.
    engine::Json j = engine::Json::parse(*text, nullptr, false);
    if (!j.is_object()) return reject("is not a JSON object");
    engine::WindowRect r;
    const std::pair<const char*, int*> fields[] = {
        {"x", &r.x}, {"y", &r.y}, {"width", &r.width}, {"height", &r.height}};
    for (const auto& [name, out] : fields) {
        auto it = j.find(name);
        if (it == j.end() || !it->is_number_integer())
            return reject(std::string("has no whole number '") + name + "'");
        const auto v = it->get<long long>();
        // Checked before narrowing to int: 4294968096 would otherwise wrap to a believable 800.
        if (v < -100000 || v > 100000) return reject(std::string("has an impossible '") + name + "'");
        *out = static_cast<int>(v);
    }
    // Only sizes have this floor; x and y may be negative.
    if (r.width < 64 || r.height < 64) return reject("is smaller than any window the game makes");
    return r;
}

void SaveWindowGeometry(engine::PrefsStore& store, const engine::WindowRect& rect) {
    // Returning early leaves the previously stored rectangle in place.
    if (rect.width <= 0 || rect.height <= 0) return;
    const engine::Json j = {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
    store.SetString(kWindowGeometryKey, j.dump());
}
