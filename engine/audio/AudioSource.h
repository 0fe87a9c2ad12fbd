#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays sounds at its object. Headless: the main clip's play state follows the game clock, and
// every one-shot is recorded so tests can tell what was heard, how loud and when.
// A source that is disabled or on an inactive object is silent: Play and PlayOneShot do nothing.
class AudioSource final : public Component {
public:
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale;
        float volume;  // volumeScale times the source's volume at the time
        double time;   // game time
    };

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // Plays `clip` once over whatever is playing; an empty clip plays nothing.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // Plays the main clip from its start.
    void Play();
    void Stop() { playing_ = false; }
    // The main clip is playing: looping, or started less than its length ago. One-shots do not
    // count, as with common engines.
    bool isPlaying() const;

    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    void ClearOneShots() { oneShots_.clear(); }

    void OnEnable() override;
    void OnDisable() override { Stop(); }

    void Fields(FieldVisitor& visit) override {
        visit("clip", clip_)("volume", volume_)("loop", loop_)("playOnAwake", playOnAwake_);
    }

private:
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool playing_ = false;
    double playStart_ = 0.0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
