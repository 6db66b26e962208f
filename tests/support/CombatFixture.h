#pragma once
// A booted headless game with helpers for the fight after the merge table: track objects placed from
// their templates, a stack's effect receiver to run them through, and an attacker seated on the player
// and shooting, as the merge table leaves it.
#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "soldiers/SoliderStack.h"
#include "soldiers/SoliderStackResult.h"
#include "support/GameFixture.h"
#include "support/SeatAttacker.h"

class CombatFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Boot();
    }

    /// A template placed in the current level at `at`, with optional per-instance fields.
    engine::GameObject* Place(const std::string& name, const glm::vec3& at,
                              const engine::Json* fields = nullptr) {
        engine::Resources::Placement p;
        p.parent = &MainGameManager::Get().level->transform();
        p.position = at;
        p.fields = fields;
        engine::GameObject* o = app->Service<engine::Resources>().Instantiate(name, p);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    template <class T>
    T& PlaceAs(const std::string& name, const glm::vec3& at = glm::vec3(0.0f, 0.0f, 40.0f)) {
        T* c = Place(name, at)->GetComponent<T>();
        EXPECT_NE(c, nullptr);
        return *c;
    }

    /// A stack made as the merge table makes one, not in any roster.
    SoliderStack& NewStack(int tier) {
        SoliderStack& s = *MainGameManager::Get().CreateSolider()->GetComponent<SoliderStack>();
        s.MergeAddLevel(tier);
        return s;
    }
    static SoliderStackResult& Receiver(SoliderStack& s) {
        return *s.gameObject().GetComponent<SoliderStackResult>();
    }

    /// The merge table's ending: a stack of `tier` seated on the player at the table's end, the run
    /// going again and the soldier shooting.
    SoliderStack& SeatAttacker(int tier) { return ::SeatAttacker(tier); }
};
