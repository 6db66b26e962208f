/*
 * Builds a new game's data in memory, moves it to the asked level and stores it as JSON, looking
 * for an existing save before its one write.
 */
#include "app/StartLevel.h"

#include "content/AuthoredGameData.h"
#include "content/CampaignProgress.h"
#include "content/GameContent.h"
#include "platform/App.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

bool PlaceStartLevel(engine::App& app, int level, std::string& error) {
    engine::PrefsStore& store = app.Service<engine::PrefsStore>();
    auto data = MakeAuthoredGameData(CountLevelFiles(app));
    // The data object supplies its own store key, so the check and the write below use the same
    // entry.
    const std::string key = data->ToString();
    if (store.HasKey(key)) {
        error = "--start-level begins a new game, but " + engine::Quote(store.file().string()) +
                " already holds a save, which is kept as it is; give --data-dir an empty folder";
        return false;
    }
    // The label counts from 1, the argument here from 0: level 5 passes 4.
    PlaceAtLevel(*data, level - 1);
    if (!store.SetString(key, engine::ToJson(*data).dump())) {
        error = "--start-level: cannot write the new game into " + engine::Quote(store.file().string());
        return false;
    }
    return true;
}
