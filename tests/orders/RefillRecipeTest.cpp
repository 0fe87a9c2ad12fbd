#include "game/orders/RefillRecipe.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/interaction/LinearGrabModule.h"
#include "game/interaction/MirrorProgressToMovement.h"
#include "game/interaction/ModularInteract.h"

namespace {

struct Dispenser {
    Dispenser() {
        engine::SceneBatch scene(engine);
        auto handleObject = scene.Object("handle");
        handleObject.Add<engine::BoxCollider>();
        handleObject.Add<engine::Rigidbody>(
            [](engine::Rigidbody& body) { body.SetKinematic(true); });
        handleObject.Add<ModularInteract>();
        handle = &handleObject.Add<LinearGrabModule>();
        follower = &handleObject.Add<MirrorProgressToMovement>();
        refill = &scene.Object("dispenser").Add<RefillRecipe>([this](RefillRecipe& r) {
            r.linearGrabModule = handle;
            r.onRefill.AddListener([this] { ++refills; });
        });
    }
    engine::Engine engine;
    LinearGrabModule* handle;
    MirrorProgressToMovement* follower;
    RefillRecipe* refill;
    int refills = 0;
};

TEST(RefillRecipe, RefillPermitsACardRearmsTheHandleAndRaisesOnRefill) {
    Dispenser d;
    engine::LogCapture log(d.engine.logSource());
    d.follower->SetInternalProgress(0.7f);
    d.refill->Refill();
    EXPECT_TRUE(d.refill->refillEnabled);
    EXPECT_EQ(d.follower->internalProgress(), 0.0f);
    EXPECT_EQ(d.refills, 1);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Refill"});
    // Twice is once more of the line and the list, nothing else.
    d.refill->Refill();
    EXPECT_TRUE(d.refill->refillEnabled);
    EXPECT_EQ(d.refills, 2);
    EXPECT_EQ(log.Count("Refill"), 2);
}

TEST(RefillRecipe, AHandleWithoutAFollowerFailsAfterThePermission) {
    Dispenser d;
    engine::Object::Destroy(*d.follower);
    d.engine.Tick(0.01f);
    EXPECT_THROW(d.refill->Refill(), engine::MissingReferenceError);
    EXPECT_TRUE(d.refill->refillEnabled);
    EXPECT_EQ(d.refills, 0);
}

}  // namespace
