// Wires the page: the join form, the controls and what the headset reports.
import { normaliseRoomCode, send } from "./events.js";
import { RelayLink } from "./relayLink.js";
import { addRating, showConnection, showMembers, showSent, showStage } from "./view.js";

const scheme = location.protocol === "https:" ? "wss" : "ws";
const link = new RelayLink(`${scheme}://${location.host}/ws`);
const byId = (id) => document.getElementById(id);

let stageToSend = 0;

link.addEventListener("state", (e) => showConnection(e.detail.state, e.detail.message));
link.addEventListener("incoming", (e) => {
  const incoming = e.detail;
  if (incoming.kind === "rating") addRating(incoming.state);
  else if (incoming.kind === "stage") {
    stageToSend = incoming.stage;
    byId("stage-value").textContent = String(stageToSend);
    showStage(incoming.stage);
  } else if (incoming.kind === "members" && incoming.count !== undefined) {
    showMembers(incoming.count, incoming.left);
  } else if (incoming.kind === "callAnswered") {
    byId("members").textContent = "The headset answered the call.";
  }
});

function sendEvent(event, description) {
  if (link.send(event)) showSent(`Sent: ${description}`);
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
oven.addEventListener("input", () => {
  byId("oven-value").textContent = `${oven.value} °`;
  oven.setAttribute("aria-valuetext", `${oven.value} degrees`);
});
// On release (or each arrow key), not on every pixel of a drag.
oven.addEventListener("change", () => {
  sendEvent(send.ovenTemperature(Number(oven.value)), `oven at ${oven.value} degrees`);
});

for (const radio of document.querySelectorAll('input[name="elevator"]')) {
  radio.addEventListener("change", () => {
    if (!radio.checked) return;
    const goods = radio.parentElement.textContent.trim();
    sendEvent(send.elevatorGoods(Number(radio.value)), `elevator brings ${goods}`);
  });
}

function sendStage(stage) {
  stageToSend = stage;
  byId("stage-value").textContent = String(stage);
  sendEvent(send.stage(stage), `stage ${stage}`);
  showStage(stage);
}
byId("stage-down").addEventListener("click", () => sendStage(Math.max(0, stageToSend - 1)));
byId("stage-up").addEventListener("click", () => sendStage(stageToSend + 1));

byId("refill").addEventListener("click", () => sendEvent(send.refillRecipe(), "recipe cards refilled"));

const lamp = byId("lamp");
lamp.addEventListener("input", () => {
  const percent = Math.round(Number(lamp.value) * 100);
  byId("lamp-value").textContent = `${percent} %`;
  lamp.setAttribute("aria-valuetext", `${percent} percent`);
});
lamp.addEventListener("change", () => {
  sendEvent(send.lampBrightness(Number(lamp.value)), `lamps at ${Math.round(lamp.value * 100)} %`);
});

const fromAddress = new URLSearchParams(location.search).get("room");
if (fromAddress) join(fromAddress);
else byId("room-code").focus();
