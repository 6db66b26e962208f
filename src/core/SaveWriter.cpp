/*
 * Save fills latest_ on the caller's thread; Build copies it to writing_ and serialises that on
 * the store's writer thread.
 */
#include "core/SaveWriter.h"

#include "platform/Json.h"

void SaveWriter::Prepare(const MyGameData& data) {
    std::lock_guard<std::mutex> lock(handOver_);
    latest_ = data;
}

void SaveWriter::Save(engine::PrefsStore& store, const MyGameData& data) {
    {
        std::lock_guard<std::mutex> lock(handOver_);
        latest_ = data;
    }
    store.SetStringLater(*this);
}

void SaveWriter::Build(std::string& outKey, std::string& outText) {
    {
        // Held for the copy only, so Save does not wait while the JSON is built.
        std::lock_guard<std::mutex> lock(handOver_);
        writing_ = latest_;
    }
    outKey = writing_.ToString();
    outText = engine::ToJson(writing_).dump();
}
