/*
 * Keeps playback as bookkeeping against the game clock: Play stores a start time and isPlaying
 * compares the time since then with the clip's length, so no state changes when a clip runs out.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    oneShots_.push_back(
        OneShot{std::move(clip), volumeScale, volume_ * volumeScale, Time::timeAsDouble()});
}

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    playing_ = true;
    playStart_ = Time::timeAsDouble();
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip_) return false;
    // Unless looped, a clip of length 0 never reads as playing: 0 < 0 is false.
    return loop_ || Time::timeAsDouble() - playStart_ < clip_->length();
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

}  // namespace engine
