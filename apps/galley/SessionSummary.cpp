/*
 * Fills the summary in one step and prints it in another, so that printing needs no engine. Take
 * prefers what the session's report holds and falls back to the event trace for the deliveries and
 * to a search of the engine's objects for the stage and the ingredients. It leaves the frame count
 * and both times alone; they have to be set separately before Print. Fallback lists are appended
 * to, so Take expects a fresh summary.
 */
#include "apps/galley/SessionSummary.h"

#include <cstdio>
#include <ostream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/connection/MainSocket.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/Grabbable.h"
#include "game/interaction/Grabber.h"
#include "game/kinds/IngredientSO.h"
#include "game/progress/UnlockProgress.h"

namespace {

std::string KindOf(const Ingredient& ingredient) {
    return ingredient.ingredientSo ? ingredient.ingredientSo->name : ingredient.gameObject().name();
}

// Where one ingredient is: in a cooking volume, in a hand, or lying at a point.
std::string Whereabouts(engine::Engine& engine, Ingredient& ingredient) {
    // The first match wins, so an ingredient that is both in a volume and in a hand is reported in
    // the volume. The position is the answer only when neither claims it.
    for (CookingVolume* volume : engine.FindObjectsOfType<CookingVolume>()) {
        for (const auto& entry : volume->volumeContents())
            if (entry.get() == &ingredient) return "in " + volume->gameObject().name();
    }
    // A hand holds a Grabbable, a different component from the Ingredient, so the two are matched
    // by the game object they share.
    for (Grabber* hand : engine.FindObjectsOfType<Grabber>()) {
        if (const Grabbable* held = hand->grabbedObject();
            held && &held->gameObject() == &ingredient.gameObject())
            return "held by " + hand->gameObject().name();
    }
    const glm::vec3 at = ingredient.gameObject().transform().position();
    char where[96];
    std::snprintf(where, sizeof where, "lying at (%.2f, %.2f, %.2f)", at.x, at.y, at.z);
    return where;
}

}  // namespace

void SessionSummary::Take(const SessionReport& report, const EventTrace& trace,
                          engine::Engine& engine) {
    ended = report.reachedEnd;
    failure = report.failure;
    outcome = report.lines;
    ratings = trace.ratings();
    // A present but empty list counts as an answer, "no deliveries", and keeps the trace out.
    // Deliveries taken from the trace carry no rating, and Print then leaves the "rated" part out.
    if (report.deliveries) {
        deliveries = *report.deliveries;
    } else {
        for (const EventTrace::Delivery& d : trace.deliveries())
            deliveries.push_back({d.score, d.wanted, ""});
    }
    if (report.stage) {
        // With neither a reported stage nor an UnlockProgress in the scene, stage keeps its -1,
        // which Print words as none.
        stage = *report.stage;
    } else if (auto* progress = engine.FindObjectOfType<UnlockProgress>()) {
        stage = progress->unlockProgress();
    }
    // The connection's own report, apart from the session's.
    if (const auto lost = MainSocket::ConnectionLostIn(engine)) connectionLost = *lost;
    if (report.ingredients) {
        ingredients = *report.ingredients;
    } else {
        for (Ingredient* ingredient : engine.FindObjectsOfType<Ingredient>())
            ingredients.push_back(KindOf(*ingredient) + ": " + Whereabouts(engine, *ingredient));
    }
}

void SessionSummary::Print(std::ostream& out) const {
    char line[160];
    std::snprintf(line, sizeof line, "galley: %s after %.2f s of game time\n",
                  ended ? "the session reached its end" : "the session did not reach its end",
                  simulatedSeconds);
    out << line;
    if (!ended && !failure.empty()) out << "  why: " << failure << "\n";
    for (const auto& text : outcome) out << "  " << text << "\n";
    if (!connectionLost.empty()) out << "  relay connection lost: " << connectionLost << "\n";
    out << "  orders delivered: " << deliveries.size();
    // The first entry opens the bracket and the last closes it: "2 (score 3/4 rated Good, score
    // 2/4)". With no deliveries the line is just "0", without brackets.
    for (std::size_t i = 0; i < deliveries.size(); ++i) {
        out << (i == 0 ? " (" : ", ") << "score " << deliveries[i].score << "/"
            << deliveries[i].wanted;
        if (!deliveries[i].rating.empty()) out << " rated " << deliveries[i].rating;
        if (i + 1 == deliveries.size()) out << ")";
    }
    out << "\n  ratings submitted: ";
    if (ratings.empty()) out << "none";
    for (std::size_t i = 0; i < ratings.size(); ++i) out << (i ? ", " : "") << ratings[i];
    out << "\n  stage reached: ";
    if (stage < 0)
        out << "none (this kitchen has no unlock progress)";
    else
        out << stage;
    // Above 1 means faster than the wall clock: 450 frames are 5 s of game time, and played in 0.5
    // s they give 10.0x. A wall time of zero prints 0.0x instead of dividing by it.
    const double speed = wallSeconds > 0.0 ? simulatedSeconds / wallSeconds : 0.0;
    std::snprintf(line, sizeof line,
                  "\n  frames: %lld; simulated %.2f s, wall %.2f s (%.1fx real time)\n",
                  static_cast<long long>(frames), simulatedSeconds, wallSeconds, speed);
    out << line;
    out << "  ingredients:" << (ingredients.empty() ? " none left in the kitchen" : "") << "\n";
    for (const auto& text : ingredients) out << "    " << text << "\n";
}
