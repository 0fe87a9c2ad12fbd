#pragma once

#include <cstdint>

// The values the authored kitchen can use, for the programs that set them from outside
// (galley-remote, and the relay's web page through /kitchen.json). The headset itself takes any
// value of the right kind: these bounds keep a person from sending one by mistake.
namespace app::kitchen {

// The oven's temperature in whole degrees: off up to the hottest recipe's heat range
// (content/assets/kitchen.json: 300).
inline constexpr std::int32_t kOvenMinDegrees = 0;
inline constexpr std::int32_t kOvenMaxDegrees = 300;
// The elevator's goods: ElevatorManager::State Fridge 0, Ice 1, Kebap 2.
inline constexpr std::int32_t kElevatorStates = 3;
// The lamps' brightness.
inline constexpr float kLightMin = 0.0f;
inline constexpr float kLightMax = 1.0f;
// The progress stages are 0 up to the last one; the authored kitchen's GameFlow has four.
// Another kitchen may have more or fewer, so the programs take it as an option.
inline constexpr std::int32_t kDefaultLastStage = 3;

}  // namespace app::kitchen
