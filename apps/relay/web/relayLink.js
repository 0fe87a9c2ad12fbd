// The page's connection to the relay: one WebSocket, a join by room code, and a rejoin after a
// lost connection. It tells the page what happens through two DOM events:
//   "state"    detail { state, message }   state: connecting, joining, joined, reconnecting,
//                                          refused, ended, failed, left
//   "incoming" detail: what readIncoming made of a received message
import { readIncoming, send } from "./events.js";

// Close codes the relay uses for a fault in what the page sent: reconnecting would not help.
const PAGE_FAULTS = new Set([1003, 1007, 1009]);

const REFUSALS = {
  "refused:unknown_room": "No room has the code {code}. Check the code the headset shows.",
  "refused:room_full": "Room {code} is full.",
  "refused:too_many_attempts": "Too many wrong codes from here. Wait a minute, then try again.",
  "refused:already_in_room": "Already in a room.",
};

export class RelayLink extends EventTarget {
  constructor(url, options = {}) {
    super();
    this.url = url;
    this.maxRetries = options.maxRetries ?? 8;
    this.retryDelayMs = options.retryDelayMs ?? ((attempt) => Math.min(8000, 500 * 2 ** attempt));
    this.socket = null;
    this.code = "";
    this.state = "left";
    this.attempt = 0;
    this.everJoined = false;
    this.retryTimer = null;
  }

  join(code) {
    this.leave();
    this.code = code;
    this.attempt = 0;
    this.everJoined = false;
    this.open();
  }

  leave() {
    clearTimeout(this.retryTimer);
    this.retryTimer = null;
    this.dropSocket();
    this.setState("left", "");
  }

  // Sends an event of events.js; false when not in a room.
  send(event) {
    if (this.state !== "joined") return false;
    this.socket.send(JSON.stringify(event));
    return true;
  }

  open() {
    this.setState(this.attempt === 0 ? "connecting" : "reconnecting",
      this.attempt === 0 ? "Connecting to the relay…"
        : `Connection lost. Reconnecting (attempt ${this.attempt} of ${this.maxRetries})…`);
    const socket = new WebSocket(this.url);
    this.socket = socket;
    socket.addEventListener("open", () => {
      if (socket !== this.socket) return;
      this.setState("joining", `Joining room ${this.code}…`);
      socket.send(JSON.stringify(send.roomJoin(this.code)));
    });
    socket.addEventListener("message", (message) => {
      if (socket !== this.socket) return;
      let parsed;
      try {
        parsed = readIncoming(JSON.parse(message.data));
      } catch {
        return;  // not JSON: nothing the relay sends
      }
      this.onIncoming(parsed);
    });
    socket.addEventListener("close", (closed) => {
      if (socket !== this.socket) return;
      this.socket = null;
      this.onLost(closed.code, closed.reason);
    });
  }

  onIncoming(incoming) {
    if (incoming.kind === "joinAnswer") {
      if (incoming.answer === "joined") {
        this.attempt = 0;
        this.everJoined = true;
        this.setState("joined", `In room ${this.code}.`);
        return;
      }
      this.dropSocket();
      // A rejoin that finds no room: the room went while the connection was down.
      if (this.everJoined && incoming.answer === "refused:unknown_room") {
        this.setState("ended", `Room ${this.code} has ended. Ask the headset for a new code.`);
        return;
      }
      const text = REFUSALS[incoming.answer] ?? `The relay refused the join (${incoming.answer}).`;
      this.setState("refused", text.replace("{code}", this.code));
      return;
    }
    if (incoming.kind === "roomClosed") {
      this.dropSocket();
      this.setState("ended", `The headset left: room ${this.code} has ended.`);
      return;
    }
    this.dispatchEvent(new CustomEvent("incoming", { detail: incoming }));
  }

  onLost(code, reason) {
    if (PAGE_FAULTS.has(code)) {
      this.setState("failed", `The relay closed the connection: ${reason || code}.`);
      return;
    }
    if (this.attempt >= this.maxRetries) {
      this.setState("failed", "Lost the connection to the relay. Join again to retry.");
      return;
    }
    const delay = this.retryDelayMs(this.attempt);
    this.attempt += 1;
    this.setState("reconnecting", `Connection lost. Reconnecting in ${Math.ceil(delay / 1000)} s…`);
    this.retryTimer = setTimeout(() => this.open(), delay);
  }

  dropSocket() {
    const socket = this.socket;
    this.socket = null;
    if (socket) socket.close(1000, "left");
  }

  setState(state, message) {
    this.state = state;
    this.dispatchEvent(new CustomEvent("state", { detail: { state, message } }));
  }
}
