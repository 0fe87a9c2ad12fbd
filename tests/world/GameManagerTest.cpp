/*
 * Checks that a scene change asked of a GameManager waits for the screen fade and is dropped when
 * the manager goes away first. A Flow builds an engine with two registered scenes and begins in
 * Start. A test then calls LoadScene, moves game time on with RunFor or Tick, and reads nextLoads,
 * which the builder of Next raises, to learn whether the change took place. Time moves just
 * through those calls, so a test decides how far the one-second fade has got.
 */
#include "game/world/GameManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/LogCapture.h"
#include "engine/xr/XRScreenFade.h"
#include "game/progress/UnlockProgress.h"

namespace {

// The scene builders capture this, so a Flow has to stay where it was made; a copy would leave
// them writing to the first one.
struct Flow {
    Flow() {
        engine.scenes().Register("Start", 0, [this](engine::Engine& e, engine::Scene&) {
            engine::SceneBatch scene(e);
            manager = scene.Object("Game").Add<GameManager>();
            fade = scene.Object("Fade").Add<engine::XRScreenFade>(
                [](engine::XRScreenFade& f) { f.fadeTime = 1.0f; });
        });
        engine.scenes().Register("Next", 1, [this](engine::Engine& e, engine::Scene&) {
            ++nextLoads;
            engine::SceneBatch scene(e);
            // Made before the manager, whose setup stores a reference to it.
            progress = scene.Object("Progress").Add<UnlockProgress>();
            scene.Object("Game").Add<GameManager>(
                [&](GameManager& m) { m.unlockProgress = progress; });
        });
        engine.scenes().LoadScene("Start");
    }
    engine::Engine engine;
    engine::Ref<GameManager> manager;
    engine::Ref<engine::XRScreenFade> fade;
    engine::Ref<UnlockProgress> progress;
    int nextLoads = 0;
};

// Exact in binary, so eight frames add up to the one-second fade without rounding.
constexpr float kGameFrame = 0.125f;

TEST(GameManager, LoadSceneFadesOutAndLoadsOnlyAfterTheFadesDuration) {
    Flow f;
    f.manager->LoadScene("Next");
    EXPECT_TRUE(f.fade->fading());
    // Seven frames, one short of the fade, so the load must still be pending.
    f.engine.RunFor(0.875f, kGameFrame);
    EXPECT_EQ(f.nextLoads, 0);
    f.engine.Tick(kGameFrame);
    EXPECT_EQ(f.nextLoads, 1);
    EXPECT_EQ(f.engine.scenes().activeScene().name(), "Next");
    // The last one created is the instance, and its progress counter is the stage.
    ASSERT_TRUE(GameManager::instance());
    EXPECT_EQ(GameManager::instance()->unlockProgress->unlockProgress(), 0);
}

TEST(GameManager, ALoadDiesWithItsManager) {
    Flow f;
    f.manager->LoadScene("Next");
    engine::Object::Destroy(*f.manager);
    f.engine.RunFor(2.0f, kGameFrame);
    EXPECT_EQ(f.nextLoads, 0);
}

// The load belongs to the manager: whatever takes the manager out before the fade ends (the
// component disabled, even if enabled again; its object switched off; the component destroyed)
// leaves the scene where it is. Each case acts half-way through the one-second fade.
TEST(GameManager, ALoadEndsWhenItsManagerIsTakenOutBeforeTheFadeEnds) {
    struct Case {
        const char* what;
        void (*interrupt)(GameManager&);
    };
    const Case cases[] = {
        {"component disabled", [](GameManager& m) { m.SetEnabled(false); }},
        {"component disabled and enabled again",
         [](GameManager& m) {
             m.SetEnabled(false);
             m.SetEnabled(true);
         }},
        {"object switched off", [](GameManager& m) { m.gameObject().SetActive(false); }},
        {"component destroyed", [](GameManager& m) { engine::Object::Destroy(m); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine per case, so one interruption can't influence the next.
        Flow f;
        f.manager->LoadScene("Next");
        f.engine.RunFor(0.5f, kFrame);
        c.interrupt(*f.manager);
        f.engine.RunFor(2.0f, kFrame);
        EXPECT_EQ(f.nextLoads, 0);
        EXPECT_EQ(f.engine.scenes().activeScene().name(), "Start");
    }
}

TEST(GameManager, ADisabledManagerLoadsNothing) {
    Flow f;
    f.manager->SetEnabled(false);
    f.manager->LoadScene("Next");
    f.engine.RunFor(2.0f, kFrame);
    EXPECT_EQ(f.nextLoads, 0);
}

TEST(GameManager, AManagerEnabledAgainLoadsOnItsNextCall) {
    Flow f;
    f.manager->LoadScene("Next");
    f.engine.RunFor(0.5f, kFrame);
    f.manager->SetEnabled(false);
    f.manager->SetEnabled(true);
    f.manager->LoadScene("Next");
    f.engine.RunFor(0.875f, kFrame);
    // The first request would have come due 0.5 s after the second call, so zero here also shows
    // that enabling the manager again did not revive it. The second request waits a full second of
    // its own.
    EXPECT_EQ(f.nextLoads, 0);
    f.engine.Tick(kFrame);
    EXPECT_EQ(f.nextLoads, 1);
}

TEST(GameManager, LoadSceneWithoutAFadeFails) {
    Flow f;
    engine::Object::Destroy(f.fade->gameObject());
    // Lets the destruction take effect, so LoadScene finds no fade.
    f.engine.Tick(kGameFrame);
    EXPECT_THROW(f.manager->LoadScene("Next"), engine::MissingReferenceError);
}

}  // namespace
