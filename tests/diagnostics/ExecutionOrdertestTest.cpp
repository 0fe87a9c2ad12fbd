/*
 * Checks the log texts a component writes while its scene loads, runs one frame and is switched
 * off and on again: the second Enable brings no second Awake or Start.
 */
#include "game/diagnostics/ExecutionOrdertest.h"

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/log/LogCapture.h"

TEST(ExecutionOrdertest, LogsEachLifecycleStepInOrder) {
    engine::Engine engine;
    // Created before the scene loads, so that Awake is captured too.
    engine::LogCapture log;
    engine::GameObject* holder = nullptr;
    engine.scenes().Register("Scene", 0, [&](engine::Engine& e, engine::Scene&) {
        holder = &engine::SceneBatch(e).Object("probe").Add<ExecutionOrdertest>().gameObject();
    });
    engine.scenes().LoadScene(0);
    engine.Tick(0.01f);
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"Awake", "Enable", "Start", "Disable", "Enable"}));
}
