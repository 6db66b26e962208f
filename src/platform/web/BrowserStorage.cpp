#include "platform/web/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

std::filesystem::path BrowserSaveFolder() {
    return "/persistent";
}

void PersistBrowserStorage() {
#ifdef __EMSCRIPTEN__
    // The page's flush (web/shell.html) queues a copy behind one already under way.
    EM_ASM({
        if (Module.persistSaves) Module.persistSaves();
    });
#endif
}

void ShowBrowserSaveTools(bool shown) {
#ifdef __EMSCRIPTEN__
    if (shown) {
        EM_ASM({
            if (Module.showSaveTools) Module.showSaveTools(true);
        });
    } else {
        EM_ASM({
            if (Module.showSaveTools) Module.showSaveTools(false);
        });
    }
#else
    (void)shown;
#endif
}

} // namespace engine
