#include "apps/galley/DemoSession.h"

#include <cstdio>

std::vector<std::string> DemoSession::Outcome() const {
    const DemoKitchen::Result result = kitchen_.Finish();
    std::string contents;
    for (const auto& name : result.potContents) contents += (contents.empty() ? "" : ", ") + name;
    char line[256];
    std::snprintf(line, sizeof line, "pot at %.1f degrees holds [%s]; %d cooking done",
                  result.potTemperature, contents.c_str(), result.cookingDone);
    return {line};
}
