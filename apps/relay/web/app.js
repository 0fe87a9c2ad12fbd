// Wires the page: the join form, the controls and what the headset reports.
import { EventLabels, kitchen, normaliseRoomCode, send, setKitchen } from "./events.js";
import { RelayLink } from "./relayLink.js";
import {
  addRating, showConnection, showKnown, showMembers, showRefusal, showSent, showStage, showStepper,
} from "./view.js";

const scheme = location.protocol === "https:" ? "wss" : "ws";
const link = new RelayLink(`${scheme}://${location.host}/ws`);
const byId = (id) => document.getElementById(id);

let stageToSend = 0;

// What the page last set in the kitchen, per event; null while unknown (the headset reports none
// of these). A refusal puts back what was there before.
const controls = {
  event_set_temperature_oven: { known: null, before: null, show: (v) => showOven(v) },
  event_set_elevator_state: { known: null, before: null, show: (v) => showGoods(v) },
  event_light_value: { known: null, before: null, show: (v) => showLamp(v) },
};

function showOven(degrees) {
  showKnown(byId("oven"), byId("oven-value"), degrees, (d) => `${d} °`, (d) => `${d} degrees`);
}

function showLamp(brightness) {
  const percent = (b) => Math.round(b * 100);
  showKnown(byId("lamp"), byId("lamp-value"), brightness, (b) => `${percent(b)} %`,
    (b) => `${percent(b)} percent`);
}

function showGoods(state) {
  for (const radio of document.querySelectorAll('input[name="elevator"]')) {
    radio.checked = state !== null && Number(radio.value) === state;
  }
  const chosen = document.querySelector('input[name="elevator"]:checked');
  byId("elevator-value").textContent = chosen ? chosen.parentElement.textContent.trim() : "—";
}

function showStepperState() {
  showStepper(stageToSend, kitchen.lastStage);
}

link.addEventListener("state", (e) => showConnection(e.detail.state, e.detail.message));
link.addEventListener("incoming", (e) => {
  const incoming = e.detail;
  if (incoming.kind === "rating") addRating(incoming.state);
  else if (incoming.kind === "stage") {
    stageToSend = incoming.stage;
    showStepperState();
    showStage(incoming.stage);
  } else if (incoming.kind === "members" && incoming.count !== undefined) {
    showMembers(incoming.count, incoming.left);
  } else if (incoming.kind === "callAnswered") {
    byId("members").textContent = "The headset answered the call.";
  } else if (incoming.kind === "refused") {
    const control = controls[incoming.eventName];
    if (control) {
      control.known = control.before;
      control.show(control.known);
    }
    const what = EventLabels[incoming.eventName] ?? incoming.eventName;
    showRefusal(`The relay refused ${what}: ${incoming.reason}. The kitchen did not get it.`);
  }
});

// Sends an event of events.js; with a control, the value becomes what the page shows as the
// kitchen's.
function sendEvent(event, description, value) {
  if (!link.send(event)) return;
  showSent(`Sent: ${description}`);
  showRefusal("");
  const control = controls[event.eventName];
  if (control && value !== undefined) {
    control.before = control.known;
    control.known = value;
    control.show(value);
  }
}

// A slider sends its value once it settles: when the pointer lets go, or when every key held on
// it is released, not once per step of a key held down.
function sendWhenSettled(slider, sendValue) {
  const held = new Set();
  let pending = false;
  const settle = () => {
    if (!pending || held.size > 0) return;
    pending = false;
    sendValue(Number(slider.value));
  };
  slider.addEventListener("keydown", (e) => held.add(e.key));
  slider.addEventListener("keyup", (e) => {
    held.delete(e.key);
    settle();
  });
  slider.addEventListener("blur", () => {
    held.clear();
    settle();
  });
  slider.addEventListener("change", () => {
    pending = true;
    settle();
  });
}

function join(code) {
  const normalised = normaliseRoomCode(code);
  if (!normalised) return;
  byId("room-code").value = normalised;
  // The address carries the code, so a reload or a shared link joins the same room.
  const url = new URL(location.href);
  url.searchParams.set("room", normalised);
  history.replaceState(null, "", url);
  link.join(normalised);
}

byId("join-form").addEventListener("submit", (e) => {
  e.preventDefault();
  join(byId("room-code").value);
});

const oven = byId("oven");
// While it moves, the value it would set.
oven.addEventListener("input", () => showOven(Number(oven.value)));
sendWhenSettled(oven, (degrees) => {
  sendEvent(send.ovenTemperature(degrees), `oven at ${degrees} degrees`, degrees);
});

for (const radio of document.querySelectorAll('input[name="elevator"]')) {
  radio.addEventListener("change", () => {
    if (!radio.checked) return;
    const goods = radio.parentElement.textContent.trim();
    const state = Number(radio.value);
    sendEvent(send.elevatorGoods(state), `elevator brings ${goods}`, state);
  });
}

function sendStage(stage) {
  stageToSend = stage;
  showStepperState();
  sendEvent(send.stage(stage), `stage ${stage}`);
  showStage(stage);
}
// Within the kitchen's stages, also after the headset reported one beyond them.
byId("stage-down").addEventListener("click", () => {
  sendStage(Math.max(0, Math.min(kitchen.lastStage, stageToSend - 1)));
});
byId("stage-up").addEventListener("click", () => {
  if (stageToSend < kitchen.lastStage) sendStage(stageToSend + 1);
});

byId("refill").addEventListener("click", () => sendEvent(send.refillRecipe(), "recipe cards refilled"));

const lamp = byId("lamp");
lamp.addEventListener("input", () => showLamp(Number(lamp.value)));
sendWhenSettled(lamp, (brightness) => {
  sendEvent(send.lampBrightness(brightness), `lamps at ${Math.round(brightness * 100)} %`, brightness);
});

// The kitchen's bounds from the relay; until they come (or when they cannot), the page's own.
function applyKitchen(bounds) {
  setKitchen(bounds);
  oven.min = String(kitchen.ovenMinDegrees);
  oven.max = String(kitchen.ovenMaxDegrees);
  lamp.min = String(kitchen.lightMin);
  lamp.max = String(kitchen.lightMax);
  showStepperState();
}
applyKitchen(null);
fetch("kitchen.json")
  .then((response) => (response.ok ? response.json() : null))
  .then(applyKitchen)
  .catch(() => {});

const fromAddress = new URLSearchParams(location.search).get("room");
if (fromAddress) join(fromAddress);
else byId("room-code").focus();
