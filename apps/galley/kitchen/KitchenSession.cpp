/*
 * Plays one scripted game without a display and reports how it went. Begin reads the script, tries
 * the content in a throwaway engine, then loads it into the session's own engine, starts listening
 * to the log and creates the player. Each Step ticks that engine once and then looks at the
 * outcome: check lines picked up by the log callback go through a mutex-guarded list into the
 * deliveries, and the ledger notes where the ingredients are. Finish copies the state gathered so
 * far into a Result, which Outcome turns into text.
 */
#include "apps/galley/kitchen/KitchenSession.h"

#include <cstdio>
#include <stdexcept>

#include "apps/galley/kitchen/ContentError.h"
#include "apps/galley/kitchen/IngredientLedger.h"
#include "apps/galley/player/PlayerScriptReader.h"
#include "apps/galley/player/ScriptedPlayer.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/log/LogCapture.h"
#include "engine/platform/Random.h"
#include "engine/xr/SimulatedXRInput.h"
#include "game/content/GalleyContent.h"
#include "game/orders/RatingScreen.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/GameManager.h"

namespace {

constexpr std::string_view kCheckLine = "-------FoodHole------";

// The return after the switch answers for a value outside the enumerators.
const char* RatingName(RatingScreen::State state) {
    switch (state) {
        case RatingScreen::State::Empty:
            return "empty";
        case RatingScreen::State::Happy:
            return "happy";
        case RatingScreen::State::Meh:
            return "meh";
        case RatingScreen::State::Sad:
            return "sad";
        case RatingScreen::State::PrintingRequest:
            return "printing-request";
    }
    return "unknown";
}

// The numbers of the hatch's check line: "...Wanted: 1Current: 1Score: 1/1Perfect: True...".
bool ReadCheckLine(const std::string& line, KitchenSession::Delivery& delivery) {
    const auto wanted = line.find("Wanted: ");
    if (wanted == std::string::npos) return false;
    // Parsing stops after the score, so "Wanted: 2Current: 1Score: 1/2" gives wanted 2, delivered
    // 1, score 1. A partial match may already have written some fields, so the delivery is usable
    // only when this returns true.
    return std::sscanf(line.c_str() + wanted, "Wanted: %dCurrent: %dScore: %d", &delivery.wanted,
                       &delivery.delivered, &delivery.score) == 3;
}

}  // namespace

// Scenes are checked whole (their references, operations and values) only when built, so each
// is built once, unrun, in an engine of its own: a fault anywhere refuses the session before it
// begins, rather than leaving a scene unbuilt in the middle of it.
void KitchenSession::CheckContent(const std::filesystem::path& folder) {
    engine::Engine probe;
    engine::ContentLibrary library(probe, GalleyContentRegistry());
    // Scenes are checked only when the folder itself loads; faults of either stage end up in the
    // same list, which decides below.
    if (library.LoadFolder(folder)) {
        for (const auto& scene : library.sceneNames()) library.CheckScene(scene);
    }
    if (library.faults().empty()) return;
    throw ContentError(engine::FaultLines(library.faults()));
}

std::filesystem::path KitchenSession::DefaultContent() {
    return GALLEY_CONTENT_DIR;
}

std::filesystem::path KitchenSession::DefaultScript() {
    return DefaultContent() / "scripts" / "kitchen.json";
}

KitchenSession::KitchenSession(Options options)
    : options_(std::move(options)),
      engine_(std::make_unique<engine::Engine>()),
      input_(std::make_unique<engine::SimulatedXRInput>(*engine_)),
      ledger_(std::make_unique<IngredientLedger>()) {
    // The fixed step is as long as the frame that Step ticks, 1/90 s.
    engine_->SetFixedDeltaTime(kFrame);
}

KitchenSession::~KitchenSession() {
    // The player goes first because it was built on the engine and the input. The log callback
    // writes to members of this session, so it must be unsubscribed before they are destroyed; a
    // set capture_ tells that Begin got as far as subscribing.
    player_.reset();
    if (capture_) engine::Log::threadedStream().Unsubscribe(checkLinesSubscription_);
    capture_.reset();
    engine_.reset();
    content_.reset();  // the engine goes first: its objects read the input while they shut down
    input_.reset();
}

void KitchenSession::Begin() {
    // capture_ doubles as the mark that the session has begun. It is set only after the script and
    // the content have been accepted, so a Begin refused for either leaves the mark unset.
    if (capture_) throw std::logic_error("the kitchen session has begun already");
    PlayerScript script = PlayerScriptReader::ReadFile(options_.script);
    const engine::EngineScope scope(*engine_);
    CheckContent(options_.content);
    content_ = std::make_unique<engine::ContentLibrary>(*engine_, GalleyContentRegistry());
    // The result is not looked at here: CheckContent has just thrown if this folder had any fault.
    content_->LoadFolder(options_.content);
    // Seeding comes before the scene loads, so that random draws made while loading follow the
    // seed too. The capture and the subscription below also precede the load, to catch what it
    // logs.
    engine::Random::Seed(options_.seed);
    capture_ = std::make_unique<engine::LogCapture>(engine_->logSource());
    // Only the hatch's check lines, kept as they come (from any thread), so that each frame
    // looks at what is new rather than at the whole log.
    checkLinesSubscription_ = engine::Log::threadedStream().Subscribe(
        [this, source = engine_->logSource()](const engine::LogEntry& entry) {
            // The stream also carries lines of other engines, hence the source test. Both tests
            // run before the lock, so unrelated lines never contend for it.
            if (entry.source != source || !entry.text.starts_with(kCheckLine)) return;
            std::lock_guard lock(checkLinesMutex_);
            checkLines_.push_back(entry.text);
        });
    engine_->scenes().LoadScene("Start");
    player_ = std::make_unique<ScriptedPlayer>(*engine_, *input_, std::move(script));
}

void KitchenSession::Step() {
    if (!capture_) throw std::logic_error("the kitchen session steps only after Begin");
    engine_->Tick(kFrame);
    ++frames_;
    WatchDeliveries();
    ledger_->Observe(*engine_);
}

// False before Begin, when there is no player yet.
bool KitchenSession::over() const {
    return player_ && (player_->reachedEnd() || player_->failed());
}

double KitchenSession::seconds() const {
    return engine_->clock().time;
}

// A check of the hatch is logged as one line; the rating screen shows its result in the same
// call, so it is read right after the frame.
void KitchenSession::WatchDeliveries() {
    std::vector<std::string> lines;
    {
        // The lock covers only the swap; parsing happens outside it, so a thread that logs is not
        // held up. The swap also empties the shared list, so no line is counted twice.
        std::lock_guard lock(checkLinesMutex_);
        lines.swap(checkLines_);
    }
    for (const std::string& line : lines) {
        Delivery delivery;
        if (!ReadCheckLine(line, delivery)) continue;
        delivery.time = seconds();
        // The screen is read once the frame is done, so two checks logged in one frame get the
        // same time and the same rating.
        const auto* screen = engine_->FindObjectOfType<RatingScreen>();
        delivery.rating = screen ? RatingName(screen->state) : "no rating screen";
        deliveries_.push_back(delivery);
    }
}

KitchenSession::Result KitchenSession::Finish() const {
    // Finish changes nothing in the session, so it may be called in mid-play and again later.
    if (!capture_) throw std::logic_error("the kitchen session finishes only after Begin");
    Result result;
    result.deliveries = deliveries_;
    result.frames = frames_;
    result.seconds = seconds();
    {
        const engine::EngineScope scope(*engine_);
        if (const GameManager* manager = GameManager::instance().get()) {
            if (const UnlockProgress* progress = manager->unlockProgress.get())
                result.stage = progress->unlockProgress();
        }
    }
    for (const auto& fate : ledger_->Fates())
        result.ingredients.push_back({fate.name, fate.kind, fate.where});
    result.reachedEnd = player_->reachedEnd();
    result.failure = player_->failure();
    const auto& steps = player_->script().steps;
    // Covers a session cut off from outside, where the player neither ended nor failed. With 2 of
    // 5 steps done, steps[2] is the one under way and the text says "step 3 of 5". The bound keeps
    // the index inside the list.
    if (!result.reachedEnd && result.failure.empty() && player_->stepsDone() < steps.size()) {
        const std::size_t at = player_->stepsDone();
        result.failure = steps[at].where + ": the session ended in this step (step " +
                         std::to_string(at + 1) + " of " + std::to_string(steps.size()) + ")";
    }
    result.log = capture_->texts();
    return result;
}

std::vector<std::string> KitchenSession::Outcome(const Result& result) {
    std::vector<std::string> lines;
    std::string deliveries = "orders delivered: " + std::to_string(result.deliveries.size());
    for (std::size_t i = 0; i < result.deliveries.size(); ++i) {
        const Delivery& d = result.deliveries[i];
        char text[96];
        // Two deliveries read "orders delivered: 2: happy (score 2/2, 61.50 s), sad (score 0/1,
        // 90.00 s)". snprintf cuts an entry that would not fit the buffer.
        std::snprintf(text, sizeof text, "%s %s (score %d/%d, %.2f s)", i == 0 ? ":" : ",",
                      d.rating.c_str(), d.score, d.wanted, d.time);
        deliveries += text;
    }
    lines.push_back(deliveries);
    lines.push_back("stage reached: " + (result.stage ? std::to_string(*result.stage) : "none"));
    for (const auto& fate : result.ingredients)
        lines.push_back("ingredient " + fate.name + " (" + fate.kind + "): " + fate.where);
    lines.push_back(result.reachedEnd ? "the script reached its end"
                                      : "the script stopped short: " + result.failure);
    return lines;
}

KitchenSession::Result KitchenSession::Run(double maxSeconds) {
    // Run does its own Begin, so it throws on a session that has already begun. The time limit is
    // tested before each frame, so the last frame may pass it by up to one frame's length; Finish
    // then names the step that was cut off.
    Begin();
    while (!over() && seconds() < maxSeconds) Step();
    return Finish();
}
