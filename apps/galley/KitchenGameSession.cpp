/*
 * Adapts the kitchen session to the runtime's interface: Report takes the session's result and
 * repacks it in the runtime's own report types, and description reads a kept copy of the options.
 */
#include "apps/galley/KitchenGameSession.h"

// The options are copied before they are moved into the session. Members initialise in declaration
// order, so options_ must stay declared ahead of session_, or it would copy a moved-from value.
KitchenGameSession::KitchenGameSession(KitchenSession::Options options)
    : options_(options), session_(std::move(options)) {}

std::string KitchenGameSession::description() const {
    return "the kitchen of " + options_.content.string() + " with the player's script " +
           options_.script.string();
}

SessionReport KitchenGameSession::Report() const {
    const KitchenSession::Result result = session_.Finish();
    SessionReport report;
    report.reachedEnd = result.reachedEnd;
    report.failure = result.failure;
    report.lines.push_back(result.reachedEnd ? "the player's script played to its end"
                                             : "the player's script stopped short");
    std::vector<SessionReport::Delivery> deliveries;
    for (const auto& d : result.deliveries) deliveries.push_back({d.score, d.wanted, d.rating});
    report.deliveries = std::move(deliveries);
    report.stage = result.stage;
    std::vector<std::string> ingredients;
    for (const auto& fate : result.ingredients)
        ingredients.push_back(fate.name + " (" + fate.kind + "): " + fate.where);
    report.ingredients = std::move(ingredients);
    return report;
}
