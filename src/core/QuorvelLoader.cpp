/*
 * Awake sets the ready listener before starting the SDK, so an immediate ready signal still loads
 * the game scene.
 */
#include "core/QuorvelLoader.h"

#include "platform/App.h"
#include "platform/PublisherSdk.h"

namespace {
constexpr int kGameSceneIndex = 1;
}

void QuorvelLoader::Awake() {
    engine::PublisherSdk& sdk = engine::App::Get().Service<engine::PublisherSdk>();
    // A Ref lets the callback find the loader gone and do nothing.
    engine::Ref<QuorvelLoader> self(this);
    sdk.SetReadyListener([self] {
        if (QuorvelLoader* loader = self.Get()) loader->OnQuorvelReady();
    });
    sdk.Initialize();
}

void QuorvelLoader::OnQuorvelReady() {
    engine::App::Get().world().LoadScene(kGameSceneIndex);
}
