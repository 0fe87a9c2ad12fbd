// The events the page sends and reads, in the JSON form the relay speaks:
//   {"eventName":"event_set_temperature_oven","data":[{"type":"Int32","value":200}]}
// The headset converts nothing (a float where it reads an integer ends its connection), so each
// builder checks its argument and throws RangeError rather than send something else.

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

function event(eventName, ...data) {
  return { eventName, data };
}

// What the elevator brings up, numbered as the headset's elevator states.
export const ElevatorGoods = Object.freeze({ Fridge: 0, Ice: 1, Kebap: 2 });

export const send = Object.freeze({
  roomJoin: (code) => event("room_join", { type: "String", value: String(code) }),
  ovenTemperature: (degrees) => event("event_set_temperature_oven", int32(degrees)),
  elevatorGoods: (state) => event("event_set_elevator_state", int32(state)),
  stage: (stage) => event("event_set_gameprogress", int32(stage)),
  refillRecipe: () => event("event_refill_recipe"),
  lampBrightness: (brightness) => {
    if (!(brightness >= 0 && brightness <= 1)) throw new RangeError(`${brightness} is not in 0..1`);
    return event("event_light_value", single(brightness));
  },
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

function firstText(message) {
  const first = Array.isArray(message.data) ? message.data[0] : undefined;
  return first && first.value !== null && first.value !== undefined ? String(first.value) : "";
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
    default:
      return { kind: "other" };
  }
}

// A room code as typed: blanks dropped, upper case (the relay reads it case-insensitively).
export function normaliseRoomCode(text) {
  return String(text).replace(/\s+/g, "").toUpperCase();
}
