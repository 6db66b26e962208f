#include "track/ShedPiece.h"

#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

bool ShedPiecesFly() {
    return engine::App::Get().drawn();
}

void ShedPiece(engine::Rigidbody& body) {
    body.isKinematic = false;
    if (ShedPiecesFly()) return;
    // Switched off, not made dynamic: a push given now lands nowhere, as it does on a held body. The
    // volumes go first, so none is moved into the world's still ones when its body leaves.
    for (const auto& component : body.gameObject().components()) {
        if (auto* volume = engine::ComponentCast<engine::Collider>(component.get()))
            volume->SetEnabled(false);
    }
    body.SetEnabled(false);
}
