// The events the page sends and reads, in the JSON form the relay speaks:
//   {"eventName":"event_set_temperature_oven","data":[{"type":"Int32","value":200}]}
// The headset converts nothing (the relay refuses a float where it reads an integer), and the
// kitchen has no use for a value outside its bounds, so each builder checks its argument and
// throws RangeError rather than send something else.

const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

function int32(value) {
  if (!Number.isInteger(value) || value < INT32_MIN || value > INT32_MAX) {
    throw new RangeError(`${value} is not a 32-bit whole number`);
  }
  return { type: "Int32", value };
}

function single(value) {
  if (!Number.isFinite(value)) throw new RangeError(`${value} is not a finite number`);
  // The relay reads the number as the nearest 32-bit float.
  return { type: "Single", value };
}

function within(value, low, high) {
  if (!(value >= low && value <= high)) throw new RangeError(`${value} is not in ${low}..${high}`);
  return value;
}

function event(eventName, ...data) {
  return { eventName, data };
}

// What the elevator brings up, numbered as the headset's elevator states.
export const ElevatorGoods = Object.freeze({ Fridge: 0, Ice: 1, Kebap: 2 });

// What the kitchen can use: the authored kitchen's until the relay's /kitchen.json says otherwise
// (its lastStage is the relay's --last-stage).
export const kitchen = {
  ovenMinDegrees: 0,
  ovenMaxDegrees: 300,
  elevatorStates: 3,
  lightMin: 0,
  lightMax: 1,
  lastStage: 3,
};

// Takes the bounds the relay serves; a field that is missing or no number keeps its value.
export function setKitchen(bounds) {
  for (const key of Object.keys(kitchen)) {
    const value = bounds ? bounds[key] : undefined;
    if (typeof value === "number" && Number.isFinite(value)) kitchen[key] = value;
  }
  return kitchen;
}

export const send = Object.freeze({
  roomJoin: (code) => event("room_join", { type: "String", value: String(code) }),
  ovenTemperature: (degrees) => event("event_set_temperature_oven",
    int32(within(degrees, kitchen.ovenMinDegrees, kitchen.ovenMaxDegrees))),
  elevatorGoods: (state) => event("event_set_elevator_state",
    int32(within(state, 0, kitchen.elevatorStates - 1))),
  stage: (stage) => event("event_set_gameprogress", int32(within(stage, 0, kitchen.lastStage))),
  refillRecipe: () => event("event_refill_recipe"),
  lampBrightness: (brightness) => event("event_light_value",
    single(within(brightness, kitchen.lightMin, kitchen.lightMax))),
});

// What the page calls the events it sends, for a refusal's message.
export const EventLabels = Object.freeze({
  event_set_temperature_oven: "the oven temperature",
  event_set_elevator_state: "the elevator goods",
  event_set_gameprogress: "the progress stage",
  event_refill_recipe: "the recipe-card refill",
  event_light_value: "the lamp brightness",
});

// The headset's rating states (only Happy and Meh are ever submitted).
export const RatingNames = Object.freeze({
  0: "empty",
  1: "happy",
  2: "meh",
  3: "sad",
  4: "printing request",
});

function firstInt(message) {
  const first = Array.isArray(message.data) ? message.data[0] : undefined;
  return first && first.type === "Int32" ? first.value : undefined;
}

function textAt(message, index) {
  const element = Array.isArray(message.data) ? message.data[index] : undefined;
  return element && element.value !== null && element.value !== undefined
    ? String(element.value) : "";
}

function firstText(message) {
  return textAt(message, 0);
}

// A received message as what the page shows: { kind, ... }, or { kind: "other" }.
export function readIncoming(message) {
  switch (message && message.eventName) {
    case "room_join_answer":
      return { kind: "joinAnswer", answer: firstText(message) };
    case "room_player_joined":
      return { kind: "members", count: firstInt(message) };
    case "room_player_left":
      return { kind: "members", count: firstInt(message), left: true };
    case "room_closed":
      return { kind: "roomClosed", reason: firstText(message) };
    case "submit_rating": {
      const state = firstInt(message);
      return state === undefined ? { kind: "other" } : { kind: "rating", state };
    }
    case "event_set_gameprogress": {
      const stage = firstInt(message);
      return stage === undefined ? { kind: "other" } : { kind: "stage", stage };
    }
    case "event_answer_call":
      return { kind: "callAnswered" };
    case "event_refused":
      // The relay's answer to an event of ours the headset cannot use: [name, reason].
      return { kind: "refused", eventName: textAt(message, 0), reason: textAt(message, 1) };
    default:
      return { kind: "other" };
  }
}

// A room code as typed: blanks dropped, upper case (the relay reads it case-insensitively).
export function normaliseRoomCode(text) {
  return String(text).replace(/\s+/g, "").toUpperCase();
}
