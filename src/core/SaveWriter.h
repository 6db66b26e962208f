#pragma once
// Writes the save off the frame. The game's thread hands over a copy of the save object, made into
// storage kept from the last hand-over (so it takes no heap memory once the save's tables have their
// size); the store's writer thread turns the latest copy into its JSON text and writes it. Saves asked
// for faster than the disk takes them are merged: the one written holds every change before it.
#include "core/MyGameData.h"
#include "platform/PrefsStore.h"

#include <mutex>
#include <string>

class SaveWriter final : public engine::PrefsStore::LaterText {
public:
    /// Gives the kept copies the size of `data`, so that the hand-overs after it do not allocate.
    void Prepare(const MyGameData& data);
    /// Hands `data` over and queues its write in `store`; returns at once. This object must stay alive
    /// until `store.Flush()` has returned.
    void Save(engine::PrefsStore& store, const MyGameData& data);

    /// On the writer thread: the key and the JSON text of the latest copy handed over.
    void Build(std::string& outKey, std::string& outText) override;

private:
    std::mutex handOver_;
    MyGameData latest_;  ///< under handOver_
    MyGameData writing_; ///< the writer thread's own
};
