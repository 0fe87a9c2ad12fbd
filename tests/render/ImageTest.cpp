/*
 * Checks that cloning an object with an Image carries over sprite, colour and enabled flag, and
 * that the sprite is shared by pointer, not duplicated.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"

namespace {

using engine::Image;
using engine::Sprite;

TEST(ImageTest, InstantiateKeepsTheSpriteItself) {
    engine::Engine engine;
    auto happy = std::make_shared<Sprite>("Happy");
    auto& image = engine::SceneBatch(engine).Object("rating").Add<Image>();
    engine::GameObject& go = image.gameObject();
    EXPECT_EQ(image.sprite(), nullptr);
    image.SetSprite(happy);
    image.SetColor(glm::vec4(0.5f));
    image.SetEnabled(false);

    auto* copy = engine::Object::Instantiate(go).GetComponent<Image>();
    EXPECT_EQ(copy->sprite(), happy);
    EXPECT_EQ(copy->color(), glm::vec4(0.5f));
    EXPECT_FALSE(copy->enabled());
    // The new sprite has the same name, so the inequality below holds only if pointers are
    // compared and the copy has a sprite slot of its own.
    copy->SetSprite(std::make_shared<Sprite>("Happy"));
    EXPECT_NE(copy->sprite(), image.sprite());
}

}  // namespace
