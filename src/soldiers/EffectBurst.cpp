#include "soldiers/EffectBurst.h"

#include "platform/App.h"
#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

void EffectBurst::OnEnable() {
    age_ = 0.0f;
    const auto& children = transform().children();
    if (pieces_.size() != children.size()) {
        // First play: the pieces' authored scale is their full size; the layout is a fixed fan.
        pieces_.resize(children.size());
        for (size_t i = 0; i < children.size(); ++i)
            pieces_[i].baseScale = children[i]->localScale();
    }
    engine::Random& rng = engine::App::Get().random();
    const float n = static_cast<float>(std::max<size_t>(children.size(), 1));
    for (size_t i = 0; i < pieces_.size(); ++i) {
        // Spread evenly round the vertical with a random tilt, so no two bursts look the same.
        const float a = 6.2831853f * (static_cast<float>(i) + rng.Range(0.0f, 0.6f)) / n;
        const float up = rng.Range(0.2f, 1.0f);
        const glm::vec3 dir = glm::normalize(glm::vec3(std::cos(a), up, std::sin(a)));
        pieces_[i].velocity = dir * speed * rng.Range(0.6f, 1.2f);
        pieces_[i].axis = glm::normalize(glm::vec3(rng.Range(-1.0f, 1.0f), 1.0f, rng.Range(-1.0f, 1.0f)));
        children[i]->SetLocalPosition(glm::vec3(0.0f));
    }
    Pose();
}

void EffectBurst::Update() {
    const float dt = engine::DeltaTime();
    age_ += dt;
    const auto& children = transform().children();
    for (size_t i = 0; i < pieces_.size() && i < children.size(); ++i) {
        Piece& p = pieces_[i];
        p.velocity.y += gravity * dt;
        p.velocity *= std::max(0.0f, 1.0f - 1.5f * dt); // air slows the pieces
        children[i]->SetLocalPosition(children[i]->localPosition() + p.velocity * dt);
    }
    Pose();
}

void EffectBurst::Pose() {
    const float u = std::clamp(age_ / std::max(lifeTime, 1e-3f), 0.0f, 1.0f);
    // Quick swell to full size, then a steady shrink to nothing at the end of the life.
    const float grow = u < 0.15f ? 0.4f + 0.6f * (u / 0.15f) : 1.0f - (u - 0.15f) / 0.85f;
    const float size = grow * (u < 0.15f ? 1.0f : 1.0f + (swell - 1.0f) * (1.0f - grow));
    const auto& children = transform().children();
    for (size_t i = 0; i < pieces_.size() && i < children.size(); ++i) {
        children[i]->SetLocalScale(pieces_[i].baseScale * std::max(size, 0.0f));
        children[i]->SetLocalRotation(glm::angleAxis(glm::radians(spin * age_), pieces_[i].axis));
    }
}
