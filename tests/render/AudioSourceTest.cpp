/*
 * Checks an audio source through what it records and reports, since no sound can be heard in a
 * test. One-shots go into a list with their clip, volume and time, while the main clip has only a
 * playing state that follows the engine's clock. Time moves only when a test ticks or runs the
 * engine, so the results do not depend on real time.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/sequence/Sequence.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

constexpr float kFrame = 1.0f / 90;

TEST(AudioSourceTest, OneShotsAreRecordedWithClipVolumeAndTime) {
    engine::Engine engine;
    auto& source = engine::SceneBatch(engine).Object("elevator").Add<AudioSource>();
    auto hum = std::make_shared<AudioClip>("Hum", 1.5f);
    auto bell = std::make_shared<AudioClip>("Bell", 0.4f);
    source.SetVolume(0.5f);

    // Moves the clock off zero, so that the first shot's time differs from a default of 0.
    engine.Tick(kFrame);
    source.PlayOneShot(hum);
    engine.RunFor(1.5f, kFrame);
    const double bellTime = engine.clock().time;
    source.PlayOneShot(bell, 0.5f);

    const auto& shots = source.oneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, hum);
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 1.0f);
    EXPECT_FLOAT_EQ(shots[0].volume, 0.5f);
    EXPECT_NEAR(shots[0].time, kFrame, 1e-6);
    EXPECT_EQ(shots[1].clip, bell);
    EXPECT_FLOAT_EQ(shots[1].volumeScale, 0.5f);
    // The source's volume times the shot's scale: 0.5 * 0.5 = 0.25. The first shot has no scale
    // given and gets 1, so its volume stays 0.5.
    EXPECT_FLOAT_EQ(shots[1].volume, 0.25f);
    EXPECT_DOUBLE_EQ(shots[1].time, bellTime);
    EXPECT_GE(shots[1].time - shots[0].time, 1.5 - 1e-6);
    EXPECT_FALSE(source.isPlaying());  // one-shots are not the main clip

    source.ClearOneShots();
    EXPECT_TRUE(source.oneShots().empty());
}

TEST(AudioSourceTest, SilentSourcesAndEmptyClipsRecordNothing) {
    engine::Engine engine;
    auto clip = std::make_shared<AudioClip>("Grab", 0.2f);
    auto& source = engine::SceneBatch(engine).Object("hand").Add<AudioSource>();
    engine::GameObject& go = source.gameObject();

    source.PlayOneShot(nullptr);
    source.SetEnabled(false);
    source.PlayOneShot(clip);
    source.SetEnabled(true);
    go.SetActive(false);
    source.PlayOneShot(clip);
    go.SetActive(true);
    // None of the three calls left a record: no clip, a disabled source, an inactive object. The
    // call after it shows that the source works again once both are switched back on.
    EXPECT_TRUE(source.oneShots().empty());

    source.PlayOneShot(clip);
    EXPECT_EQ(source.oneShots().size(), 1u);
}

TEST(AudioSourceTest, MainClipPlaysForItsLengthUnlessLooping) {
    struct Case {
        bool loop;
        bool playingAfterLength;
    };
    // The clip is 0.5 s long. After 0.25 s both sources still play; after another 0.3 s, 0.55 s in
    // all, only the looping one does.
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.loop);
        engine::Engine engine;
        auto& source = engine::SceneBatch(engine).Object("radio").Add<AudioSource>();
        source.SetClip(std::make_shared<AudioClip>("Tune", 0.5f));
        source.SetLoop(c.loop);
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        engine.RunFor(0.25f, kFrame);
        EXPECT_TRUE(source.isPlaying());
        engine.RunFor(0.3f, kFrame);
        EXPECT_EQ(source.isPlaying(), c.playingAfterLength);
        source.Stop();
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST(AudioSourceTest, PlayOnAwakeStartsTheClipOfACopy) {
    engine::Engine engine;
    engine::SceneBatch scene(engine);
    auto prefab = scene.Prefab("speaker");
    auto& source = prefab.Add<AudioSource>([](AudioSource& speaker) {
        speaker.SetClip(std::make_shared<AudioClip>("Sizzle", 2.0f));
        speaker.SetVolume(0.3f);
    });
    // Play on awake is left at its default, yet the prefab stays silent: it is only the template,
    // and the copy made from it starts playing.
    EXPECT_FALSE(source.isPlaying());

    auto* copy = engine::Object::Instantiate(prefab.gameObject()).GetComponent<AudioSource>();
    EXPECT_EQ(copy->clip(), source.clip());
    EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
    EXPECT_TRUE(copy->isPlaying());

    auto& q = scene.Object("quiet").Add<AudioSource>([&](AudioSource& quiet) {
        // Set before the object wakes, which is why it is done in the setup function; after waking
        // it would come too late to keep the clip silent.
        quiet.SetPlayOnAwake(false);
        quiet.SetClip(source.clip());
    });
    scene.Commit();
    EXPECT_FALSE(q.isPlaying());
}

TEST(AudioSourceTest, VolumeIsClampedToTheUnitRange) {
    engine::Engine engine;
    auto& source = engine::SceneBatch(engine).Object("s").Add<AudioSource>();
    struct Case {
        float set;
        float read;
    };
    // Values outside 0 to 1 move to the nearer end: -1 reads back as 0 and 3 as 1, while 0.4 is
    // unchanged.
    for (Case c : {Case{-1.0f, 0.0f}, Case{0.4f, 0.4f}, Case{3.0f, 1.0f}}) {
        source.SetVolume(c.set);
        EXPECT_FLOAT_EQ(source.volume(), c.read) << c.set;
    }
}

}  // namespace
