/*
 * Checks Material as a set of named, typed properties. The main colour is not a separate field but
 * the "_Color" property, so either way of writing it shows in the other. A name holds one value of
 * one kind: numbers convert between int and float, and any other mismatch reads as that getter's
 * default. Copying a material duplicates the property table but keeps pointing at the same
 * textures.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Material;
using engine::Texture;

TEST(MaterialTest, NewMaterialHasWhiteMainColourOnly) {
    Material m("Glass");
    EXPECT_EQ(m.name(), "Glass");
    EXPECT_EQ(m.color(), glm::vec4(1.0f));
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_EQ(m.PropertyNames(), std::vector<std::string>{"_Color"});
}

TEST(MaterialTest, PropertiesReadBackByName) {
    Material m;
    auto texture = std::make_shared<Texture>("Crust");
    m.SetTexture("_Texture", texture);
    m.SetColor("_EmissionColor", {1.0f, 1.0f, 1.0f, 0.25f});
    m.SetFloat("_OutlineWidth", 0.03f);
    m.SetInt("_HighlightEnabled", 1);

    EXPECT_EQ(m.GetTexture("_Texture"), texture);
    EXPECT_EQ(m.GetColor("_EmissionColor"), glm::vec4(1.0f, 1.0f, 1.0f, 0.25f));
    EXPECT_FLOAT_EQ(m.GetFloat("_OutlineWidth"), 0.03f);
    EXPECT_EQ(m.GetInt("_HighlightEnabled"), 1);
    for (const char* name : {"_Texture", "_EmissionColor", "_OutlineWidth", "_HighlightEnabled"})
        EXPECT_TRUE(m.HasProperty(name)) << name;
}

TEST(MaterialTest, MainColourIsTheColorProperty) {
    Material m;
    m.SetColor("_Color", {0.5f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(m.color(), glm::vec4(0.5f, 0.0f, 0.0f, 1.0f));
    m.SetColor(glm::vec4(0.0f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(0.0f, 0.25f, 0.0f, 1.0f));
}

TEST(MaterialTest, MissingOrOtherKindReadsAsDefault) {
    Material m;
    m.SetTexture("_Tex", std::make_shared<Texture>());
    m.SetColor("_Tint", glm::vec4(1.0f));
    struct Case {
        const char* name;
    };
    // One missing name and two names of non-numeric kinds take the same path: the numeric getters
    // give 0 and do not throw.
    for (Case c : {Case{"_Nothing"}, Case{"_Tex"}, Case{"_Tint"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(m.GetFloat(c.name), 0.0f);
        EXPECT_EQ(m.GetInt(c.name), 0);
    }
    EXPECT_FALSE(m.HasProperty("_Nothing"));
    EXPECT_EQ(m.GetTexture("_Nothing"), nullptr);
    EXPECT_EQ(m.GetTexture("_Tint"), nullptr);
    // The default colour is all zeros, unlike the white a new material has in "_Color".
    EXPECT_EQ(m.GetColor("_Nothing"), glm::vec4(0.0f));
    EXPECT_EQ(m.GetColor("_Tex"), glm::vec4(0.0f));
}

TEST(MaterialTest, IntegersAndFloatsReadEachOther) {
    Material m;
    m.SetInt("_Count", 3);
    m.SetFloat("_Width", 2.75f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Count"), 3.0f);
    // The conversion truncates: 2.75 reads as 2, where rounding would give 3.
    EXPECT_EQ(m.GetInt("_Width"), 2);
}

TEST(MaterialTest, SettingAnotherKindReplacesTheProperty) {
    Material m;
    m.SetFloat("_Value", 1.5f);
    m.SetColor("_Value", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(m.GetColor("_Value"), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    // The colour took over the name, so the earlier 1.5 is gone and the float getter falls back to
    // 0.
    EXPECT_FLOAT_EQ(m.GetFloat("_Value"), 0.0f);
}

TEST(MaterialTest, CopyIsIndependentButSharesTextures) {
    Material original("Dough");
    auto texture = std::make_shared<Texture>("Raw");
    original.SetTexture("_Texture", texture);
    original.SetFloat("_Gloss", 0.5f);

    Material copy(original);
    copy.SetFloat("_Gloss", 0.9f);
    copy.SetColor(glm::vec4(0.0f));
    // This replaces the pointer in the copy's table only; the original still refers to "Raw".
    copy.SetTexture("_Texture", std::make_shared<Texture>("Baked"));

    EXPECT_FLOAT_EQ(original.GetFloat("_Gloss"), 0.5f);
    EXPECT_EQ(original.color(), glm::vec4(1.0f));
    EXPECT_EQ(original.GetTexture("_Texture"), texture);
    EXPECT_EQ(Material(original).GetTexture("_Texture"), texture);
}

}  // namespace
