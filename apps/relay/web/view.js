// What the page shows; every change of the document goes through here.
import { RatingNames } from "./events.js";

const FACES = { happy: "😀", meh: "😐", sad: "☹️" };

function byId(id) {
  return document.getElementById(id);
}

export function showConnection(state, message) {
  byId("connection").dataset.state = state;
  const text = {
    left: "Not connected",
    connecting: "Connecting…",
    joining: "Joining…",
    joined: "Connected",
    reconnecting: "Reconnecting…",
    refused: "Not joined",
    ended: "Room ended",
    failed: "Disconnected",
  }[state] ?? state;
  byId("connection-text").textContent = text;
  byId("join-message").textContent = state === "joined" ? "" : message;
  byId("join-message").dataset.kind =
    ["refused", "ended", "failed", "reconnecting"].includes(state) ? "problem" : "info";
  byId("controls").disabled = state !== "joined";
}

export function showSent(text) {
  byId("sent").textContent = text;
}

// A refusal from the relay, plainly; "" clears it.
export function showRefusal(text) {
  byId("refusal").textContent = text;
}

// A slider's value as the kitchen has it: "—" while unknown (null), the slider itself marked so.
export function showKnown(slider, output, value, text, spoken) {
  if (value === null) {
    slider.dataset.unknown = "";
    slider.setAttribute("aria-valuetext", "unknown");
    output.textContent = "—";
    return;
  }
  delete slider.dataset.unknown;
  slider.value = String(value);
  slider.setAttribute("aria-valuetext", spoken(value));
  output.textContent = text(value);
}

// The stage the stepper sends next, and its buttons within the kitchen's stages 0..last.
export function showStepper(stage, last) {
  byId("stage-value").textContent = String(stage);
  byId("stage-down").disabled = stage <= 0;
  byId("stage-up").disabled = stage >= last;
}

export function showStage(stage) {
  byId("current-stage").textContent = String(stage);
}

export function showMembers(count, left) {
  byId("members").textContent = left
    ? `Someone left the room (${count} in it now).`
    : `${count} in the room.`;
}

export function addRating(state, when = new Date()) {
  const name = RatingNames[state] ?? `state ${state}`;
  const item = document.createElement("li");
  item.className = `rating rating-${name.replace(/\s+/g, "-")}`;
  const face = document.createElement("span");
  face.className = "face";
  face.setAttribute("aria-hidden", "true");
  face.textContent = FACES[name] ?? "•";
  const label = document.createElement("span");
  label.className = "rating-name";
  label.textContent = name[0].toUpperCase() + name.slice(1);
  const time = document.createElement("time");
  time.dateTime = when.toISOString();
  time.textContent = when.toLocaleTimeString([], { hour: "2-digit", minute: "2-digit", second: "2-digit" });
  item.append(face, label, " at ", time);
  byId("ratings").prepend(item);
  byId("no-ratings").hidden = true;
}
