/*
 * Checks when a ParticleSystem plays and when its particles go away. Playing can begin through
 * Play() or through playOnAwake when the object becomes active, and playCount() counts both kinds
 * of start. Stop() ends playing but keeps the particles, while Stop(true), Clear() and
 * deactivating the object remove them.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"

namespace {

using engine::ParticleSystem;

TEST(ParticleSystemTest, PlayStopAndClear) {
    engine::Engine engine;
    auto& smoke = engine::SceneBatch(engine).Object("smoke").Add<ParticleSystem>();
    smoke.Stop(true);  // started by playOnAwake; begin from rest
    EXPECT_FALSE(smoke.isPlaying());

    smoke.Play();
    EXPECT_TRUE(smoke.isPlaying());
    EXPECT_TRUE(smoke.hasParticles());
    smoke.Play();  // already playing: not a new start
    // The two starts are the one on awake and the first explicit Play().
    EXPECT_EQ(smoke.playCount(), 2);

    smoke.Stop();
    EXPECT_FALSE(smoke.isPlaying());
    EXPECT_TRUE(smoke.hasParticles());
    smoke.Clear();
    EXPECT_FALSE(smoke.hasParticles());

    smoke.Play();
    smoke.Stop(true);
    EXPECT_FALSE(smoke.hasParticles());
    // The Play() after Clear() is the third start; neither stopping nor clearing sets the count
    // back.
    EXPECT_EQ(smoke.playCount(), 3);
}

TEST(ParticleSystemTest, PlayOnAwakeFollowsTheObjectsActiveFlag) {
    struct Case {
        bool playOnAwake;
        bool playingWhenShown;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.playOnAwake);
        engine::Engine engine;
        engine::GameObject& prefab =
            engine::SceneBatch(engine)
                .Prefab("smoke")
                .Add<ParticleSystem>([&](ParticleSystem& p) { p.SetPlayOnAwake(c.playOnAwake); })
                .gameObject();
        EXPECT_FALSE(prefab.GetComponent<ParticleSystem>()->isPlaying());  // templates never run

        auto& copy = engine::Object::Instantiate(prefab);
        auto* effect = copy.GetComponent<ParticleSystem>();
        EXPECT_EQ(effect->playOnAwake(), c.playOnAwake);
        EXPECT_EQ(effect->isPlaying(), c.playingWhenShown);

        copy.SetActive(false);
        EXPECT_FALSE(effect->isPlaying());
        EXPECT_FALSE(effect->hasParticles());
        copy.SetActive(true);
        EXPECT_EQ(effect->isPlaying(), c.playingWhenShown);
        // With playOnAwake the effect starts once when instantiated and again when the object is
        // reactivated, giving 2. Without it nothing calls Play(), so the count stays 0.
        EXPECT_EQ(effect->playCount(), c.playingWhenShown ? 2 : 0);
    }
}

}  // namespace
