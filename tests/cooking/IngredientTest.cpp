/*
 * Checks how an ingredient turns into another kind through SwapIngredientSO. If both kinds share a
 * mesh, the same object is kept and takes on the new look and kind; otherwise a fresh copy of the
 * new template replaces it. The optional output transform decides where the result ends up, and in
 * the same-mesh case also whether it leaves its snap volume.
 */
#include "game/cooking/Ingredient.h"

#include <gtest/gtest.h>

#include "CookingFixture.h"
#include "game/interaction/SnapVolume.h"

using cooking_test::Kitchen;

namespace {

struct Swap {
    // Must stay the first member: the others are initialised from it in declaration order.
    Kitchen k;
    std::shared_ptr<IngredientSO> raw = k.Kind("Raw");
    std::shared_ptr<IngredientSO> cooked = k.Kind("Cooked");  // same mesh
    std::shared_ptr<IngredientSO> fried =
        k.Kind("Fried", std::make_shared<engine::Mesh>("Flat"));  // another
    engine::Transform& output =
        engine::SceneBatch(k.engine)
            .Object("Output")
            .Position(glm::vec3(3.0f, 1.0f, 2.0f))
            .Rotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f)))
            .transform();
};

}  // namespace

TEST(Ingredient, CopyOfATemplateStartsWithItsKindAndQualityAndNoProcesses) {
    Kitchen k;
    auto a = k.Kind("A");
    // Set on the template before Make, so the copy can only have it from there.
    a->ingredientTemplate->quality = 0.7f;
    Ingredient& copy = k.Make(a);
    EXPECT_NE(&copy, a->ingredientTemplate.get());
    EXPECT_EQ(copy.ingredientSo, a);
    EXPECT_FLOAT_EQ(copy.quality, 0.7f);
    EXPECT_TRUE(copy.cookingProcesses().empty());
}

TEST(Ingredient, SameMeshChangesInPlaceAndStaysWhereItIsWithoutOutput) {
    Swap s;
    Ingredient& ingredient = s.k.Make(s.raw, glm::vec3(1.0f, 2.0f, 3.0f));
    auto& snap = engine::SceneBatch(s.k.engine).Object("Snap").Add<SnapVolume>();
    auto& modular = *ingredient.GetComponent<ModularInteract>();
    snap.SnapObject(modular);
    ingredient.quality = 0.3f;
    ingredient.RestartCookingTimer(4.0f);
    // Held from before the swap, to show afterwards that the look went to the renderer's own
    // material and not into the shared one.
    const auto rawShared = ingredient.GetComponent<engine::Renderer>()->sharedMaterial();
    const auto looks =
        s.cooked->ingredientTemplate->GetComponent<engine::Renderer>()->sharedMaterial();

    Ingredient& result = ingredient.SwapIngredientSO(s.cooked, nullptr);
    EXPECT_EQ(&result, &ingredient);
    EXPECT_EQ(ingredient.ingredientSo, s.cooked);
    EXPECT_FLOAT_EQ(ingredient.quality, 0.3f);
    EXPECT_FLOAT_EQ(ingredient.timeInCookingProcess(), 4.0f);
    auto* renderer = ingredient.GetComponent<engine::Renderer>();
    EXPECT_EQ(renderer->material()->GetTexture("_Texture"), looks->GetTexture("_Texture"));
    EXPECT_EQ(renderer->material()->GetColor("_Color"), looks->GetColor("_Color"));
    EXPECT_NE(rawShared->GetTexture("_Texture"),
              looks->GetTexture("_Texture"));  // the asset is untouched
    EXPECT_EQ(ingredient.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    // Without an output the ingredient does not move, so it also stays snapped.
    EXPECT_EQ(modular.snapVolume(), &snap);
    EXPECT_EQ(s.k.log.Count("Not Changing Texture"), 0);
}

TEST(Ingredient, SameMeshWithOutputMovesThereUnsnapsAndRestoresTheKinematicFlag) {
    Swap s;
    // Changed on the template so that the copy starts out non-kinematic, which is the state the
    // swap has to bring back.
    s.raw->ingredientTemplate->GetComponent<engine::Rigidbody>()->SetKinematic(false);
    Ingredient& ingredient = s.k.Make(s.raw);
    auto& modular = *ingredient.GetComponent<ModularInteract>();
    auto& body = *ingredient.GetComponent<engine::Rigidbody>();
    ASSERT_FALSE(modular.grabbedKinematic());
    auto& snap = engine::SceneBatch(s.k.engine).Object("Snap").Add<SnapVolume>();
    snap.SnapObject(modular);
    // Snapping made the body kinematic; without this check the final one could pass with nothing
    // restored.
    ASSERT_TRUE(body.isKinematic());

    Ingredient& result = ingredient.SwapIngredientSO(s.cooked, &s.output);
    EXPECT_EQ(&result, &ingredient);
    EXPECT_NEAR(glm::distance(ingredient.transform().position(), s.output.position()), 0.0f, 1e-5f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(ingredient.transform().rotation(), s.output.rotation())), 1.0f,
                1e-5f);
    EXPECT_FALSE(modular.snapVolume());
    EXPECT_TRUE(snap.snappedObjects().empty());
    EXPECT_EQ(ingredient.transform().parent(), nullptr);
    EXPECT_FALSE(body.isKinematic());
}

TEST(Ingredient, DifferentMeshIsReplacedByAFreshCopy) {
    for (bool withOutput : {true, false}) {
        SCOPED_TRACE(withOutput);
        Swap s;
        s.fried->ingredientTemplate->quality = 0.9f;
        Ingredient& ingredient = s.k.Make(s.raw, glm::vec3(-1.0f, 0.5f, 0.0f));
        // Differs from the template's 0.9 to show that a replacement does not inherit the old
        // quality, unlike a change in place.
        ingredient.quality = 0.2f;
        engine::Ref<Ingredient> old(ingredient);

        Ingredient& product =
            ingredient.SwapIngredientSO(s.fried, withOutput ? &s.output : nullptr);
        EXPECT_NE(&product, &ingredient);
        EXPECT_EQ(s.k.log.Count("Not Changing Texture"), 1);
        EXPECT_TRUE(old);  // readable until the end of the frame
        // The replaced ingredient keeps its old kind; only the product carries the new one.
        EXPECT_EQ(ingredient.ingredientSo, s.raw);
        EXPECT_EQ(product.ingredientSo, s.fried);
        EXPECT_FLOAT_EQ(product.quality, 0.9f);
        EXPECT_TRUE(product.cookingProcesses().empty());
        EXPECT_EQ(product.transform().parent(), nullptr);
        const glm::vec3 expected = withOutput ? s.output.position() : glm::vec3(-1.0f, 0.5f, 0.0f);
        EXPECT_NEAR(glm::distance(product.transform().position(), expected), 0.0f, 1e-5f);
        // Destruction takes effect as the frame runs, and only then does the reference turn false.
        s.k.Frame();
        EXPECT_FALSE(old);
    }
}
