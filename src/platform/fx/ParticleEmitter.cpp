/*
 * Ties one emitter of the shared particle facility to a component's life. Awake creates it,
 * enabling and disabling switch its emission, and OnDestroy releases it. Calls made before Awake
 * find no facility and do nothing, except that SetDef still stores the definition Awake will
 * create the emitter from.
 */
#include "platform/fx/ParticleEmitter.h"

#include "platform/GameObject.h"

namespace engine {

void ParticleEmitter::Awake() {
    facility_ = &App::Get().Service<Particles>();
    id_ = facility_->CreateEmitter(def_);
    facility_->SetEmitterFollow(id_, &transform());
}

void ParticleEmitter::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEmitter::OnDisable() {
    if (!facility_) return;
    facility_->SetEmitting(id_, false);
    // Local-space particles go at once; in any other space those already out are left alone.
    if (def_.space == ParticleSpace::LOCAL) facility_->Clear(id_);
}

void ParticleEmitter::OnDestroy() {
    if (!facility_) return;
    facility_->ReleaseEmitter(id_);
    id_ = {};
}

void ParticleEmitter::Play() {
    if (!facility_) return;
    facility_->SetEmitting(id_, true);
    // Asked for on every call, even when already emitting: a burstCount of 20 called twice
    // requests 40.
    if (def_.burstCount > 0) facility_->Burst(id_, def_.burstCount);
}

void ParticleEmitter::Stop() {
    if (facility_) facility_->SetEmitting(id_, false);
}

void ParticleEmitter::Burst(int count) {
    if (facility_) facility_->Burst(id_, count);
}

void ParticleEmitter::Clear() {
    if (facility_) facility_->Clear(id_);
}

void ParticleEmitter::SetTint(const glm::vec4& tint) {
    if (facility_) facility_->SetTint(id_, tint);
}

void ParticleEmitter::SetRateScale(float scale) {
    if (facility_) facility_->SetRateScale(id_, scale);
}

void ParticleEmitter::SetDef(const ParticleEmitterDef& d) {
    def_ = d;
    if (facility_) facility_->SetEmitterDef(id_, d);
}

bool ParticleEmitter::isEmitting() const {
    return facility_ && facility_->emitting(id_);
}

int ParticleEmitter::liveParticles() const {
    return facility_ ? facility_->liveParticles(id_) : 0;
}

} // namespace engine
