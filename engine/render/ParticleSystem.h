#pragma once

#include "engine/core/Component.h"

namespace engine {

// A particle effect. Headless: whether it is playing and whether it shows particles.
// With playOnAwake it starts whenever its object becomes active (so a copy of an effect
// template starts at once); switching the object off stops it and clears its particles.
// Stop() ends emission and leaves the emitted particles to fade; Clear() removes them.
class ParticleSystem final : public Component {
public:
    void Play();
    void Stop(bool clearParticles = false);
    void Clear() { hasParticles_ = false; }

    bool isPlaying() const { return playing_; }
    // Particles are on screen: from Play until Clear, Stop(true) or switching off.
    bool hasParticles() const { return hasParticles_; }
    // How often Play started the effect.
    int playCount() const { return playCount_; }

    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    void OnEnable() override;
    void OnDisable() override;

    void Fields(FieldVisitor& visit) override { visit("playOnAwake", playOnAwake_); }

private:
    bool playOnAwake_ = true;
    bool playing_ = false;
    bool hasParticles_ = false;
    int playCount_ = 0;
};

}  // namespace engine
