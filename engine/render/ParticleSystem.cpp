#include "engine/render/ParticleSystem.h"

namespace engine {

void ParticleSystem::Play() {
    if (playing_) return;  // playing again does not restart a running effect
    playing_ = true;
    hasParticles_ = true;
    ++playCount_;
}

void ParticleSystem::Stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) hasParticles_ = false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake_) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
}

}  // namespace engine
