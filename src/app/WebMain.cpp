#include "app/WebMain.h"

#ifdef __EMSCRIPTEN__
#include "app/PageOptions.h"
#include "app/SaveTransfer.h"
#include "app/dump/GameStateDump.h"
#include "platform/Log.h"
#include "platform/window/SdlBackend.h"

#include <cstdio>
#include <emscripten.h>
#include <string>

namespace {

struct BrowserGame {
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<PlaySession> session; // wraps `backend` when set
    engine::SdlBackend* window;
    std::string stateText;    // the last state handed to the page; must outlive the call that returns it
    std::string transferText; // the same for the save file and the import's answer
};

// Never freed: the page keeps the game until it is closed, and nothing runs after that.
BrowserGame* gGame = nullptr;

void BrowserFrame() {
    engine::Backend& loop = gGame->session ? *gGame->session : *gGame->backend;
    if (engine::RunOneFrame(*gGame->app, loop)) return;
    emscripten_cancel_main_loop();
    if (gGame->session) gGame->session->Finish();
    gGame->app->SendAppQuit();
    EM_ASM({
        if (Module.onGameQuit) Module.onGameQuit();
    });
}

} // namespace

extern "C" {

/// The game's observable state (the --state-out summary) as JSON text.
EMSCRIPTEN_KEEPALIVE const char* lr_state_json() {
    if (!gGame) return "null";
    gGame->stateText = DumpGameState(*gGame->app).dump();
    return gGame->stateText.c_str();
}

/// "Export save": the save file's text, for the page to offer as a download.
EMSCRIPTEN_KEEPALIVE const char* lr_export_save() {
    if (!gGame) return "";
    gGame->transferText = ExportSaveText(*gGame->app);
    return gGame->transferText.c_str();
}

/// "Import save": checks the file's text and makes it the save, or refuses it. The answer is JSON,
/// {"ok": bool, "message": text}; after an accepted import the page stores the folder and reloads.
EMSCRIPTEN_KEEPALIVE const char* lr_import_save(const char* text) {
    if (!gGame) return R"({"ok": false, "message": "the game has not started yet"})";
    std::string message;
    const bool ok = ImportSaveText(*gGame->app, text ? text : "", message);
    // The message may quote the file, which need not be UTF-8.
    gGame->transferText = engine::Json{{"ok", ok}, {"message", message}}.dump(
        -1, ' ', false, engine::Json::error_handler_t::replace);
    return gGame->transferText.c_str();
}

/// The page was hidden (1) or shown again (0). Hidden pages get no frames, so the pause (and the save
/// it makes) happens here and now rather than on the next frame.
EMSCRIPTEN_KEEPALIVE void lr_page_hidden(int hidden) {
    if (gGame && gGame->window) gGame->window->SetInBackground(*gGame->app, hidden != 0);
}
}

std::vector<std::string> PageArguments() {
    // The address's search part ("?autoplay&seed=3"); the text lives until the next script run.
    const char* query = emscripten_run_script_string("String(window.location.search || '')");
    const PageOptions options = OptionsFromPageQuery(query ? query : "");
    for (const std::string& message : options.refused)
        engine::Warning(message);
    if (!options.args.empty()) {
        std::string line = "legion-rush: options from the page address:";
        for (const std::string& a : options.args)
            line += " " + engine::Printable(a);
        std::puts(line.c_str());
    }
    return options.args;
}

void RunInBrowser(std::unique_ptr<engine::App> app, std::unique_ptr<engine::Backend> backend,
                  std::unique_ptr<PlaySession> session, engine::SdlBackend* window) {
    gGame = new BrowserGame{std::move(app), std::move(backend), std::move(session), window, {}, {}};
    emscripten_set_main_loop(BrowserFrame, 0, false);
}
#endif
