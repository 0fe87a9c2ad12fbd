/*
 * Checks references to engine objects that turn absent when their target is destroyed. A Ref can
 * be tested, compared and cast at any time, but following an absent one throws
 * MissingReferenceError, the same error RequireComponent gives when an object lacks the component.
 * Destruction takes effect during the tick, so the tests tick once between Destroy and their
 * checks.
 */
#include "engine/core/Ref.h"

#include <gtest/gtest.h>
#include <string>
#include <typeinfo>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "tests/engine/Recorder.h"

using engine::Ref;

TEST(Ref, EmptyAndDestroyedReferencesCountAsAbsent) {
    engine::Engine engine;
    Ref<engine::GameObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_THROW((void)empty->name(), engine::MissingReferenceError);

    Recorder& r = engine::SceneBatch(engine).Object("x").Add<Recorder>();
    engine::GameObject& go = r.gameObject();
    Ref<engine::GameObject> toObject(go);
    Ref<engine::Component> toComponent(static_cast<engine::Component*>(&r));
    Ref<Recorder> typed(r);
    EXPECT_TRUE(toObject && toComponent && typed);
    EXPECT_EQ(engine::RefCast<Recorder>(toComponent), typed);

    engine::Object::Destroy(go);
    engine.Tick(0.01f);
    // Destroying the object takes its components along, so the two component references turn
    // absent together with the one to the object.
    for (bool present : {bool(toObject), bool(toComponent), bool(typed)}) EXPECT_FALSE(present);
    EXPECT_TRUE(typed == engine::Ref<Recorder>());  // absent references compare equal
    EXPECT_THROW((void)typed->label, engine::MissingReferenceError);
}

TEST(Ref, CopiesShareTheTargetAndResetLeavesOthers) {
    engine::Engine engine;
    engine::GameObject& go = engine::SceneBatch(engine).Object("x").gameObject();
    Ref<engine::GameObject> a(go);
    Ref<engine::GameObject> b = a;
    a.Reset();
    EXPECT_FALSE(a);
    // Reset empties a alone; it neither destroys the target nor affects the copy.
    EXPECT_EQ(b.get(), &go);
}

TEST(GameObject, RequireComponentFailsAsAMissingReference) {
    engine::Engine engine;
    Recorder& r = engine::SceneBatch(engine).Object("pot").Add<Recorder>();
    engine::GameObject& go = r.gameObject();
    EXPECT_EQ(&go.RequireComponent<Recorder>(), &r);
    // Asking for the base class matches the transform, which comes before the Recorder among the
    // object's components.
    EXPECT_EQ(&go.RequireComponent<engine::Component>(), &go.transform());  // the first of its kind
    engine::Object::Destroy(r);
    engine.Tick(0.01f);
    try {
        (void)go.RequireComponent<Recorder>();
        FAIL() << "a destroyed component is missing";
    } catch (const engine::MissingReferenceError& e) {
        // The text of a type's name differs between compilers, so the expected message is built
        // from typeid instead of being written out.
        EXPECT_EQ(std::string(e.what()), std::string("No ") + typeid(Recorder).name() + " on pot");
    }
}
