/*
 * Checks the debug panel by running a small kitchen scene and comparing the label's whole text
 * after chosen spans of engine time. Each test fixes the device culture first, then builds a Panel
 * and calls Load, which fills the references the test uses to change sources or read the label.
 * DebugStats gathers the values from the scene's objects and writes them to the Text widget every
 * half second. The spans are chosen to stop one frame before or after a refresh, so changing the
 * interval or the frame length means recalculating them.
 */
#include "game/stats/DebugStats.h"

#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <optional>
#include <string>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DeviceCulture.h"
#include "engine/ui/Text.h"
#include "game/connection/MainSocket.h"
#include "game/cooking/HeatingSurface.h"
#include "game/event_client/Client.h"
#include "game/kinds/IngredientSO.h"
#include "game/orders/FoodHole.h"
#include "game/orders/RefillRecipe.h"
#include "game/progress/UnlockProgress.h"
#include "game/remote_control/SocketReceive.h"
#include "game/world/GameManager.h"
#include "tests/support/net/LoopbackPeer.h"
#include "tests/support/net/ScopedEnvironment.h"
#include "tests/support/net/ScriptedRelay.h"

namespace {

using galley_test::Address;
using galley_test::LoopbackPeer;
using galley_test::ScopedEnvironment;

// Ten of these frames make one refresh interval of half a second.
constexpr float kStatsFrame = 0.05f;

// A kitchen with everything the panel reads; the connection owner only when asked for.
struct Panel {
    // The constructor only registers the scene; the objects appear when Load runs. The builder
    // captures this, so a Panel must stay at the same address until then.
    explicit Panel(bool withConnection) {
        engine.scenes().Register("Kitchen", 0, [=, this](engine::Engine& e, engine::Scene&) {
            engine::SceneBatch scene(e);
            if (withConnection) scene.Object("Connection").Add<MainSocket>();
            progress = scene.Object("Progress").Add<UnlockProgress>([](UnlockProgress& p) {
                p._unlockProgress = 3;
            });
            // Objects are made in dependency order: progress has to be assigned before this
            // initializer copies it, and likewise stove, refill and text before the objects that
            // refer to them.
            scene.Object("Game").Add<GameManager>(
                [&](GameManager& m) { m.unlockProgress = progress; });
            stove = scene.Object("Stove").Add<HeatingSurface>(
                [](HeatingSurface& s) { s.temperature = 180.5f; });
            scene.Object("Remote").Add<SocketReceive>([&](SocketReceive& r) { r.stove = stove; });
            refill = scene.Object("Refill").Add<RefillRecipe>(
                [](RefillRecipe& r) { r.refillEnabled = true; });
            text = scene.Object("Panel").Add<engine::Text>();
            stats = scene.Object("Stats").Add<DebugStats>([&](DebugStats& s) {
                s.refillRecipe = refill;
                s.text = text;
            });
        });
    }
    void Load() { engine.scenes().LoadScene("Kitchen"); }

    // Declared first so that it is destroyed last, after the references into its scene.
    engine::Engine engine;
    engine::Ref<UnlockProgress> progress;
    engine::Ref<HeatingSurface> stove;
    engine::Ref<RefillRecipe> refill;
    engine::Ref<engine::Text> text;
    engine::Ref<DebugStats> stats;
};

// The culture the panel's numbers are written in, for the length of a test.
class CultureOf {
public:
    explicit CultureOf(const std::locale& locale) { engine::DeviceCulture::Set(locale); }
    // Without this the culture would leak into later tests. Each test declares it before its
    // Panel, so the panel is gone by the time it runs.
    ~CultureOf() { engine::DeviceCulture::Reset(); }
};

// A culture with a decimal comma, made here so the test needs no installed locale.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits. Together with the separator above, this would turn 1234.75 into
    // 1.234,75 if the panel used grouping.
    std::string do_grouping() const override { return "\3"; }
};

TEST(DebugStats, WritesThePanelTwiceASecondWithoutAConnectionLineWhenThereIsNoClient) {
    CultureOf culture(std::locale::classic());
    Panel panel(false);
    panel.Load();
    FoodHole::WantedIngredientsIn(panel.engine) =
        std::make_shared<FoodHole::IngredientList>(FoodHole::IngredientList{
            std::make_shared<IngredientSO>("Tomato"), std::make_shared<IngredientSO>("Onion")});
    // Nine frames, one short of the first refresh, so the label is still empty.
    panel.engine.RunFor(0.45f, kStatsFrame);
    EXPECT_EQ(panel.text->text(), "");
    panel.engine.RunFor(0.1f, kStatsFrame);
    EXPECT_EQ(panel.text->text(),
              "\nGameProgress: 3\nOvenTemperature: 180.5\nCurrentRecipesFirstItem: Tomato"
              "\nRefillEnabled: True");

    // Between refreshes the widget keeps the last text; the next one shows the changes.
    panel.progress->_unlockProgress = -2;
    // The nearest float to 0.1 is about 0.100000001, so this value also checks that the panel
    // writes the short form.
    panel.stove->temperature = 0.1f;
    panel.refill->refillEnabled = false;
    // This brings the total to 0.95 s, one frame before the second refresh; the following 0.1 s
    // crosses it.
    panel.engine.RunFor(0.4f, kStatsFrame);
    EXPECT_EQ(panel.text->text(),
              "\nGameProgress: 3\nOvenTemperature: 180.5\nCurrentRecipesFirstItem: Tomato"
              "\nRefillEnabled: True");
    panel.engine.RunFor(0.1f, kStatsFrame);
    EXPECT_EQ(panel.text->text(),
              "\nGameProgress: -2\nOvenTemperature: 0.1\nCurrentRecipesFirstItem: Tomato"
              "\nRefillEnabled: False");
}

TEST(DebugStats, AnEmptyOrMissingOrderLeavesTheLabelAloneAndTheLoopGoesOn) {
    CultureOf culture(std::locale::classic());
    Panel panel(false);
    panel.Load();
    const std::string withoutItem =
        "\nGameProgress: 3\nOvenTemperature: 180.5\nCurrentRecipesFirstItem: "
        "\nRefillEnabled: True";
    // A null list and an empty one are separate cases, and both must leave the label with nothing
    // after it.
    FoodHole::WantedIngredientsIn(panel.engine).reset();
    panel.engine.RunFor(0.55f, kStatsFrame);
    EXPECT_EQ(panel.text->text(), withoutItem);
    FoodHole::WantedIngredientsIn(panel.engine) = std::make_shared<FoodHole::IngredientList>();
    // The expected text is the same as before, so only overwriting this marker proves that another
    // refresh took place.
    panel.text->SetText("stale");
    panel.engine.RunFor(0.5f, kStatsFrame);
    EXPECT_EQ(panel.text->text(), withoutItem);
}

TEST(DebugStats, NumbersFollowTheDeviceCulture) {
    // The locale takes ownership of the facet and deletes it, so the bare new needs no matching
    // delete.
    CultureOf culture(std::locale(std::locale::classic(), new DecimalComma));
    Panel panel(false);
    panel.Load();
    panel.stove->temperature = 1234.75f;
    panel.engine.RunFor(0.55f, kStatsFrame);
    // The decimal comma is applied but the thousands separator is not.
    EXPECT_EQ(panel.text->text(),
              "\nGameProgress: 3\nOvenTemperature: 1234,75\nCurrentRecipesFirstItem: "
              "\nRefillEnabled: True");
}

TEST(DebugStats, AConnectedClientGetsItsOwnLineFirst) {
    CultureOf culture(std::locale::classic());
    LoopbackPeer peer;
    // Has to be set before the scene starts, because MainSocket connects during the first tick.
    ScopedEnvironment server("GALLEY_SERVER", Address(peer));
    Panel panel(true);
    panel.Load();
    panel.engine.Tick(kStatsFrame);  // the connection owner connects before its first frame
    // The peer is already listening, so the system can complete the connection before it is
    // accepted here.
    peer.Accept();
    ASSERT_TRUE(MainSocket::ClientIn(panel.engine));
    panel.engine.RunFor(0.5f, kStatsFrame);
    EXPECT_EQ(panel.text->text(),
              "\nMainSocketConnected: True\nGameProgress: 3\nOvenTemperature: 180.5"
              "\nCurrentRecipesFirstItem: \nRefillEnabled: True");

    // After a disconnect the line stays and reads False; it is left out only when there is no
    // client at all.
    MainSocket::ClientIn(panel.engine)->Disconnect();
    panel.engine.RunFor(0.5f, kStatsFrame);
    EXPECT_EQ(panel.text->text(),
              "\nMainSocketConnected: False\nGameProgress: 3\nOvenTemperature: 180.5"
              "\nCurrentRecipesFirstItem: \nRefillEnabled: True");
}

TEST(DebugStats, StopsRefreshingWhenSwitchedOff) {
    CultureOf culture(std::locale::classic());
    Panel panel(false);
    panel.Load();
    panel.engine.RunFor(0.55f, kStatsFrame);
    panel.stats->gameObject().SetActive(false);
    panel.text->SetText("kept");
    // A full second would contain two refreshes, and either one would replace the marker.
    panel.engine.RunFor(1.0f, kStatsFrame);
    EXPECT_EQ(panel.text->text(), "kept");
}

TEST(DebugStats, AMissingSourceGivesNoText) {
    CultureOf culture(std::locale::classic());
    Panel panel(false);
    panel.Load();
    engine::Object::Destroy(panel.refill->gameObject());
    // Two refresh times pass, yet not even the lines whose sources still exist are written: the
    // text is set whole or not at all.
    panel.engine.RunFor(1.05f, kStatsFrame);
    EXPECT_EQ(panel.text->text(), "");
}

}  // namespace
