/*
 * Checks how a Renderer keeps a shared material asset apart from its own instance of it. Setting a
 * shared material stores the pointer. The first material() or materials() call clones it, puts the
 * clone in the slot and hands out that clone from then on; assigning a shared material again drops
 * the clone. Other cases cover empty slots, mesh identity in MeshFilter, and Instantiate, where
 * the copy starts with what the original currently draws with but does not own it.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::Material;
using engine::Mesh;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::Renderer;

TEST(RendererTest, SharedMaterialIsTheAssetUntilTheOwnInstanceIsTaken) {
    engine::Engine engine;
    auto& r = engine::SceneBatch(engine).Object("pot").Add<MeshRenderer>();
    auto shared = std::make_shared<Material>("Steel");
    r.SetSharedMaterial(shared);
    EXPECT_EQ(r.sharedMaterial(), shared);
    EXPECT_FALSE(r.HasOwnMaterial());

    // The checks on the shared pointer have to come before this call, because material() changes
    // what sharedMaterial() returns.
    std::shared_ptr<Material> own = r.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "Steel (Instance)");
    EXPECT_TRUE(r.HasOwnMaterial());
    // From now on the renderer draws with its instance, and the same one every time.
    EXPECT_EQ(r.sharedMaterial(), own);
    EXPECT_EQ(r.material(), own);
}

TEST(RendererTest, ChangingTheInstanceLeavesTheSharedMaterialAndOtherRenderersAlone) {
    engine::Engine engine;
    auto shared = std::make_shared<Material>("Lamp");
    shared->SetColor("_EmissionColor", glm::vec4(1.0f));
    auto& a = engine::SceneBatch(engine).Object("a").Add<MeshRenderer>();
    auto& b = engine::SceneBatch(engine).Object("b").Add<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    // The write lands on the clone that `a` takes here. `b` never calls material(), so it still
    // points at the asset.
    a.material()->SetColor("_EmissionColor", {1.0f, 1.0f, 1.0f, 0.0f});

    EXPECT_EQ(a.material()->GetColor("_EmissionColor"), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(shared->GetColor("_EmissionColor"), glm::vec4(1.0f));
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_FALSE(b.HasOwnMaterial());
}

TEST(RendererTest, TwoRenderersGetTwoInstances) {
    engine::Engine engine;
    auto shared = std::make_shared<Material>();
    auto& a = engine::SceneBatch(engine).Object("a").Add<Renderer>();
    auto& b = engine::SceneBatch(engine).Object("b").Add<Renderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    a.material()->SetInt("_HighlightEnabled", 1);
    EXPECT_NE(a.material(), b.material());
    // The clone of `b` was made from the asset, which never received the property, so the getter
    // gives its default of 0.
    EXPECT_EQ(b.material()->GetInt("_HighlightEnabled"), 0);
}

TEST(RendererTest, ASharedMaterialChangedBeforeTheInstanceIsTakenShowsInIt) {
    engine::Engine engine;
    auto shared = std::make_shared<Material>();
    auto& r = engine::SceneBatch(engine).Object("r").Add<Renderer>();
    r.SetSharedMaterial(shared);
    // Set before the first material() call, so the clone is made with 4.
    shared->SetFloat("_Width", 4.0f);
    EXPECT_FLOAT_EQ(r.material()->GetFloat("_Width"), 4.0f);
    // The clone is a snapshot, so this later write to the asset does not reach it.
    shared->SetFloat("_Width", 8.0f);
    EXPECT_FLOAT_EQ(r.material()->GetFloat("_Width"), 4.0f);
}

TEST(RendererTest, AssigningASharedMaterialDropsTheInstance) {
    engine::Engine engine;
    auto& r = engine::SceneBatch(engine).Object("r").Add<Renderer>();
    r.SetSharedMaterial(std::make_shared<Material>("First"));
    // Holding this pointer keeps the first instance alive, so the second cannot be allocated at
    // the same address and spoil the comparison below.
    auto firstInstance = r.material();
    auto second = std::make_shared<Material>("Second");
    r.SetSharedMaterial(second);
    EXPECT_EQ(r.sharedMaterial(), second);
    EXPECT_FALSE(r.HasOwnMaterial());
    auto secondInstance = r.material();
    EXPECT_NE(secondInstance, second);
    EXPECT_NE(secondInstance, firstInstance);
    EXPECT_EQ(secondInstance->name(), "Second (Instance)");
}

TEST(RendererTest, MaterialsInstantiatesEverySlotAndKeepsEmptyOnesEmpty) {
    engine::Engine engine;
    auto& r = engine::SceneBatch(engine).Object("r").Add<Renderer>();
    auto body = std::make_shared<Material>("Body");
    auto lid = std::make_shared<Material>("Lid");
    // The null sits between two materials to show that slots keep their positions: the result has
    // three entries with the middle one null, not two packed together.
    r.SetSharedMaterials({body, nullptr, lid});
    auto own = r.materials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_NE(own[0], body);
    EXPECT_EQ(own[1], nullptr);
    EXPECT_NE(own[2], lid);
    EXPECT_EQ(own[2]->name(), "Lid (Instance)");
    EXPECT_EQ(r.sharedMaterials(), own);
    // materials() already put a clone in slot 0, so material() returns that one and does not clone
    // again.
    EXPECT_EQ(r.material(), own[0]);
}

TEST(RendererTest, OwnMaterialWithoutAnyMaterialThrows) {
    engine::Engine engine;
    auto& r = engine::SceneBatch(engine).Object("bare").Add<Renderer>();
    // Reading the shared material of a bare renderer gives null, but material() has nothing to
    // clone and throws.
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    EXPECT_THROW(r.material(), engine::MissingReferenceError);
    // A slot that was explicitly set to null counts the same as having no material.
    r.SetSharedMaterial(nullptr);
    EXPECT_THROW(r.material(), engine::MissingReferenceError);
}

TEST(RendererTest, EnabledFlagIsTheComponents) {
    engine::Engine engine;
    auto& r = engine::SceneBatch(engine).Object("hand").Add<MeshRenderer>();
    EXPECT_TRUE(r.enabled());
    r.SetEnabled(false);
    EXPECT_FALSE(r.enabled());
    // The object itself is still active; the component's own flag is enough to make this false.
    EXPECT_FALSE(r.isActiveAndEnabled());
}

TEST(RendererTest, FoundAsARendererOnItsObject) {
    engine::Engine engine;
    auto& r = engine::SceneBatch(engine).Object("shade").Add<MeshRenderer>();
    engine::GameObject& go = r.gameObject();
    // A lookup by the base type finds the derived MeshRenderer and returns the same object.
    EXPECT_EQ(go.GetComponent<Renderer>(), &r);
}

TEST(MeshFilterTest, MeshesAreComparedByIdentity) {
    engine::Engine engine;
    auto bun = std::make_shared<Mesh>("Bun");
    auto& a = engine::SceneBatch(engine).Object("a").Add<MeshFilter>();
    auto& b = engine::SceneBatch(engine).Object("b").Add<MeshFilter>();
    auto& c = engine::SceneBatch(engine).Object("c").Add<MeshFilter>();
    a.SetSharedMesh(bun);
    b.SetSharedMesh(bun);
    // The same name on a different Mesh object, so a comparison by name would wrongly call them
    // equal.
    c.SetSharedMesh(std::make_shared<Mesh>("Bun"));
    EXPECT_EQ(a.sharedMesh(), b.sharedMesh());
    EXPECT_NE(a.sharedMesh(), c.sharedMesh());
}

TEST(RendererTest, InstantiateKeepsAssetIdentityAndCopiesSettings) {
    engine::Engine engine;
    auto mesh = std::make_shared<Mesh>("Patty");
    auto material = std::make_shared<Material>("Raw meat");
    engine::SceneBatch scene(engine);
    auto patty = scene.Object("patty");
    patty.Add<MeshFilter>([&](MeshFilter& filter) { filter.SetSharedMesh(mesh); });
    auto& renderer = patty.Add<MeshRenderer>([&](MeshRenderer& r) {
        r.SetSharedMaterial(material);
        r.SetEnabled(false);
    });
    // The batch is a named local because two components go onto one object; it is committed before
    // that object is cloned.
    scene.Commit();
    engine::GameObject& original = patty.gameObject();

    auto& copy = engine::Object::Instantiate(original);
    auto* copyRenderer = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(copyRenderer, nullptr);
    // Guards against getting the original back, which would make the comparisons below pass
    // trivially.
    ASSERT_NE(copyRenderer, &renderer);
    EXPECT_EQ(copy.GetComponent<MeshFilter>()->sharedMesh(), mesh);
    EXPECT_EQ(copyRenderer->sharedMaterial(), material);
    EXPECT_FALSE(copyRenderer->enabled());

    // The copy makes its own instance; the original's material stays as it was.
    copyRenderer->material()->SetColor(glm::vec4(0.0f));
    EXPECT_EQ(material->color(), glm::vec4(1.0f));
    EXPECT_EQ(renderer.sharedMaterial(), material);
}

TEST(RendererTest, ACopyOfARendererWithAnInstanceSharesItAndMakesItsOwnOnAccess) {
    engine::Engine engine;
    auto& renderer = engine::SceneBatch(engine).Object("cup").Add<Renderer>();
    engine::GameObject& original = renderer.gameObject();
    renderer.SetSharedMaterial(std::make_shared<Material>("Cup"));
    auto instance = renderer.material();

    auto* copy = engine::Object::Instantiate(original).GetComponent<Renderer>();
    EXPECT_EQ(copy->sharedMaterial(), instance);
    // The copy points at the original's instance without owning it. Its first material() call
    // therefore clones that instance, and the original keeps the one it had.
    EXPECT_FALSE(copy->HasOwnMaterial());
    EXPECT_NE(copy->material(), instance);
    EXPECT_EQ(renderer.material(), instance);
}

}  // namespace
