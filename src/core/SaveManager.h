#pragma once
// Turns a named data object into a stored JSON text and back, through the preference store.
#include "platform/App.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

#include <optional>
#include <string>

class SaveManager {
public:
    SaveManager() = delete;

    /// Loads the stored text under the object's key into it, overwriting the fields the text names.
    /// With no stored text, saves the object's current (authored) values at once.
    /// A text that does not parse, holds values of the wrong type, or values outside their sound
    /// range (the object's CheckFields), is kept in the store under a backup key and reported on
    /// standard error naming each field; the affected fields keep their authored values (or the
    /// checked fallback) and the repaired state is saved, so the next start is clean and nothing was
    /// thrown away. A backup the store could not write leaves the stored text untouched.
    template <class T> static void LoadGameData(T& gameData) {
        engine::PrefsStore& store = engine::App::Get().Service<engine::PrefsStore>();
        const std::string key = gameData.ToString();
        std::optional<std::string> stored = store.GetString(key);
        if (!stored) {
            SaveGameData(gameData);
            return;
        }
        const std::vector<engine::JsonProblem> problems = ReadGameData(gameData, *stored);
        if (problems.empty()) return;
        for (const auto& p : problems)
            engine::Warning("saved game " + engine::Quote(key) + ": " + p.where + ": " + p.what);
        if (!store.isWritable()) {
            engine::Warning("the stored text is left as it is in " + engine::Quote(store.file().string()));
            return;
        }
        const std::optional<std::string> backupKey = KeepAside(store, key, *stored);
        if (!backupKey) {
            // Without its backup the stored text is the only copy: the repaired save must not replace it.
            engine::Warning("those values were set back as said above for this run only; the stored text "
                            "could not be kept aside, so it is left as it is in " +
                            engine::Quote(store.file().string()));
            return;
        }
        engine::Warning("those values were set back as said above; the stored text as it was is kept under " +
                        engine::Quote(*backupKey) + " in " + engine::Quote(store.file().string()));
        SaveGameData(gameData);
    }

    /// Overwrites the object with a stored text and checks every field as a load from the store does:
    /// the problems found (none for a sound save), each field at fault set to its fallback. A save
    /// brought in from elsewhere is held to the same checks.
    template <class T>
    static std::vector<engine::JsonProblem> ReadGameData(T& gameData, const std::string& text) {
        std::vector<engine::JsonProblem> problems;
        engine::LoadFromJsonText(gameData, text, problems);
        engine::FieldChecks checks;
        gameData.CheckFields(checks);
        for (const auto& p : checks.problems())
            problems.push_back({p.field, p.what});
        return problems;
    }

    /// Writes the object's JSON text under its key, replacing the earlier text.
    template <class T> static void SaveGameData(T& gameData) {
        engine::App::Get().Service<engine::PrefsStore>().SetString(gameData.ToString(),
                                                                   engine::ToJson(gameData).dump());
    }

    /// Stores `text` under a fresh backup key derived from `key` and returns that key; nothing when the
    /// store could not write it (the store then takes no more writes in this run).
    static std::optional<std::string> KeepAside(engine::PrefsStore& store, const std::string& key,
                                                const std::string& text);
};
