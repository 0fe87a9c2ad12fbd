/*
 * Turns a snapshot of the kitchen into a session report, counting the end as reached once a
 * "Cooking Done" line has been logged.
 */
#include "apps/galley/DemoSession.h"

#include <cstdio>

SessionReport DemoSession::Report() const {
    const DemoKitchen::Result result = kitchen_.Finish();
    SessionReport report;
    report.reachedEnd = result.cookingDone > 0;
    if (!report.reachedEnd) report.failure = "the tomato has not cooked yet";
    std::string contents;
    for (const auto& name : result.potContents) contents += (contents.empty() ? "" : ", ") + name;
    // snprintf cuts a long list of contents at 255 characters instead of overrunning.
    char line[256];
    std::snprintf(line, sizeof line, "pot at %.1f degrees holds [%s]; %d cooking done",
                  result.potTemperature, contents.c_str(), result.cookingDone);
    report.lines.emplace_back(line);
    return report;
}
