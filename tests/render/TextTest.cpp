/*
 * Checks that Text stores and clones its string and colour, and that shownText() drops markup tags
 * while rich text is on. StripTags does the dropping and is tested directly with a table.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"

namespace {

using engine::Text;

TEST(TextTest, TextAndColourReadBackAndAreCopied) {
    engine::Engine engine;
    auto& text = engine::SceneBatch(engine).Object("room code").Add<Text>();
    engine::GameObject& go = text.gameObject();
    text.SetText("AB12");
    text.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(text.text(), "AB12");

    auto* copy = engine::Object::Instantiate(go).GetComponent<Text>();
    EXPECT_EQ(copy->text(), "AB12");
    EXPECT_EQ(copy->color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    copy->SetText("other");
    EXPECT_EQ(text.text(), "AB12");
}

TEST(TextTest, ShownTextLeavesOutRenderedTags) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Only recognised, well-formed tags go. "<color>" has no value and stays, though its closing
    // tag is still removed; in "<<b>x" the first "<" is kept as text and the scan still finds
    // "<b>" after it.
    const Case cases[] = {
        {"<color=yellow>[x] Low</color>\n", "[x] Low\n"},
        {"<color=#FF0000>a</color><b>b</b><i>c</i><size=20>d</size>", "abcd"},
        {"a < b > c", "a < b > c"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"<color=red>open", "open"},
        {"<color>x</color>", "<color>x"},
        {"<<b>x", "<x"},
        {"trailing <", "trailing <"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Text::StripTags(c.text), c.shown) << c.text;
}

TEST(TextTest, WithoutRichTextTagsAreShown) {
    engine::Engine engine;
    auto& text = engine::SceneBatch(engine).Object("t").Add<Text>();
    text.SetText("<b>x</b>");
    EXPECT_EQ(text.shownText(), "x");
    // Rich text is on for a new Text, as the check above shows; turning it off leaves the stored
    // string as it was.
    text.SetRichText(false);
    EXPECT_EQ(text.shownText(), "<b>x</b>");
}

}  // namespace
