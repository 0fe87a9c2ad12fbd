// The relay and the headset as child processes whose output lines a test waits for. Every wait
// has a generous safety bound, so a fault fails the test instead of hanging it; none measures
// time.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";

const SAFETY_MS = 20000;

export class LineProcess {
  constructor(command, args, { env = {}, stream = "stdout", name = command } = {}) {
    this.name = name;
    this.lines = [];
    this.waiters = [];
    this.child = spawn(command, args, {
      env: { ...process.env, ...env },
      stdio: ["pipe", "pipe", "pipe"],
    });
    this.exited = new Promise((resolve) => this.child.on("exit", (code, signal) => resolve({ code, signal })));
    let pending = "";
    this.child[stream].setEncoding("utf8");
    this.child[stream].on("data", (chunk) => {
      pending += chunk;
      let newline;
      while ((newline = pending.indexOf("\n")) >= 0) {
        this.addLine(pending.slice(0, newline));
        pending = pending.slice(newline + 1);
      }
    });
    // The other stream is kept for a failing wait's story.
    this.otherOutput = "";
    const other = stream === "stdout" ? "stderr" : "stdout";
    this.child[other].setEncoding("utf8");
    this.child[other].on("data", (chunk) => {
      this.otherOutput += chunk;
    });
  }

  addLine(line) {
    this.lines.push(line);
    for (const waiter of [...this.waiters]) waiter();
  }

  // The first line from index `from` on that matches; its match.
  waitFor(pattern, from = 0) {
    return new Promise((resolve, reject) => {
      const check = () => {
        for (let i = from; i < this.lines.length; i += 1) {
          const match = this.lines[i].match(pattern);
          if (match) {
            this.waiters = this.waiters.filter((w) => w !== check);
            clearTimeout(timer);
            resolve(match);
            return true;
          }
        }
        return false;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== check);
        reject(new Error(`${this.name}: no line matching ${pattern}; got:\n${this.lines.join("\n")}\n` +
          `and on its other stream:\n${this.otherOutput}`));
      }, SAFETY_MS);
      if (!check()) this.waiters.push(check);
    });
  }

  write(line) {
    this.child.stdin.write(`${line}\n`);
  }

  async stop(signal = "SIGTERM") {
    if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill(signal);
    return this.exited;
  }
}

export async function startRelay({ webPort = 0, args = [] } = {}) {
  const relay = new LineProcess(
    process.env.GALLEY_RELAY_BIN,
    ["--listen", "127.0.0.1:0", "--web", `127.0.0.1:${webPort}`, ...args],
    { stream: "stderr", name: "relay" },
  );
  const [, tcpPort] = await relay.waitFor(/event=listening addr=127\.0\.0\.1:(\d+)/);
  const [, web] = await relay.waitFor(/event=web_listening addr=127\.0\.0\.1:(\d+)/);
  relay.tcpPort = Number(tcpPort);
  relay.webPort = Number(web);
  relay.url = `http://127.0.0.1:${web}/`;
  return relay;
}

// A headset in the relay's room; its `code` is the room code it shows.
export async function startHeadset(relay) {
  const headset = new LineProcess(process.env.GALLEY_HEADSET_BIN, [], {
    env: { GALLEY_SERVER: `127.0.0.1:${relay.tcpPort}`},
    name: "headset",
  });
  const [, code] = await headset.waitFor(/^room (\S+)$/);
  headset.code = code;
  return headset;
}

// Debian's chromium: the wrapper script sets flags for a desktop session; the binary is enough.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const path of ["/usr/lib/chromium/chromium", "/usr/bin/chromium"]) if (existsSync(path)) return path;
  throw new Error("chromium is not installed (apt-get install chromium)");
}
