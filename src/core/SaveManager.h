#pragma once
// Turns a named data object into a stored JSON text and back, through the preference store.
#include "platform/App.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

#include <string>

class SaveManager {
public:
    SaveManager() = delete;

    /// Loads the stored text under the object's key into it, overwriting the fields the text names.
    /// With no stored text, saves the object's current (authored) values at once.
    /// A text that does not parse, or holds values of the wrong type, is kept in the store under a
    /// backup key and reported on standard error; the affected fields keep their authored values and
    /// the repaired state is saved, so the next start is clean and nothing was thrown away.
    template <class T> static void LoadGameData(T& gameData) {
        engine::PrefsStore& store = engine::App::Get().Service<engine::PrefsStore>();
        const std::string key = gameData.ToString();
        std::optional<std::string> stored = store.GetString(key);
        if (!stored) {
            SaveGameData(gameData);
            return;
        }
        std::vector<engine::JsonProblem> problems;
        if (!engine::LoadFromJsonText(gameData, *stored, problems)) {
            const std::string backupKey = KeepAside(store, key, *stored);
            for (const auto& p : problems)
                engine::Warning("saved game '" + key + "': " + p.where + ": " + p.what);
            engine::Warning(
                "the unreadable parts were left at their starting values; the stored text is kept under '" +
                backupKey + "' in " + store.file().string());
            SaveGameData(gameData);
        }
    }

    /// Writes the object's JSON text under its key, replacing the earlier text.
    template <class T> static void SaveGameData(T& gameData) {
        engine::App::Get().Service<engine::PrefsStore>().SetString(gameData.ToString(),
                                                                   engine::ToJson(gameData).dump());
    }

    /// Stores `text` under a fresh backup key derived from `key` and returns that key.
    static std::string KeepAside(engine::PrefsStore& store, const std::string& key, const std::string& text);
};
