// The relay's web page in Debian's chromium, against the real relay and a headset program: join,
// every control reaching the headset's kitchen within the kitchen's bounds, what the headset
// reports reaching the page, and the page's messages for a wrong code, a room that ended, a relay
// that went away and an event the relay refused.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { after, before, test } from "node:test";
import { chromium } from "playwright-core";

import { chromiumPath, startHeadset, startRelay } from "./processes.js";

const SAFETY_MS = 20000;
let browser;

before(async () => {
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    // Root in a container has no user namespace for chromium's sandbox.
    args: process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [],
  });
});

after(async () => {
  await browser?.close();
});

// A page, a relay and a headset in its room, all stopped at the end of the test.
async function kitchen(t, { viewport = { width: 1280, height: 800 }, relayArgs = [] } = {}) {
  const relay = await startRelay({ args: relayArgs });
  t.after(() => relay.stop());
  const headset = await startHeadset(relay);
  t.after(() => headset.stop());
  const context = await browser.newContext({ viewport });
  t.after(() => context.close());
  const page = await context.newPage();
  page.setDefaultTimeout(SAFETY_MS);
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  t.after(() => assert.deepEqual(problems, [], "the page logged errors"));
  return { relay, headset, page };
}

// Every control sits in one fieldset, switched off until the page is in a room.
async function controlsOff(page) {
  return page.getByRole("group", { name: "Kitchen controls" }).evaluate((set) => set.disabled);
}

async function expectConnection(page, text) {
  await page.locator("#connection-text").filter({ hasText: text }).waitFor();
}

test("the code in the address joins; every control reaches the headset", async (t) => {
  const { relay, headset, page } = await kitchen(t);
  await page.goto(`${relay.url}?room=${headset.code}`);
  await expectConnection(page, "Connected");
  await headset.waitFor(/^joined$/);
  assert.equal(await controlsOff(page), false);

  // Each control, found by the name a screen reader announces, and what the headset then holds.
  const steps = [
    [() => page.getByRole("slider", { name: "Oven temperature" }).fill("200"), /^oven 200$/],
    [() => page.getByRole("radio", { name: "Ice" }).check(), /^elevator 1$/],
    [() => page.getByRole("radio", { name: "Kebap" }).check(), /^elevator 2$/],
    [() => page.getByRole("radio", { name: "Fridge" }).check(), /^elevator 0$/],
    [() => page.getByRole("button", { name: "Next stage" }).click(), /^stage 1$/],
    [() => page.getByRole("button", { name: "Next stage" }).click(), /^stage 2$/],
    [() => page.getByRole("button", { name: "Previous stage" }).click(), /^stage 1$/],
    [() => page.getByRole("button", { name: "Refill recipe cards" }).click(), /^refill 1$/],
    [() => page.getByRole("slider", { name: "Lamp brightness" }).fill("0.25"), /^lamp 0\.25$/],
  ];
  for (const [act, expected] of steps) {
    const from = headset.lines.length;
    await act();
    await headset.waitFor(expected, from);
  }
  await page.locator("#current-stage").filter({ hasText: /^1$/ }).waitFor();
});

test("the keyboard alone joins and works every control", async (t) => {
  const { relay, headset, page } = await kitchen(t);
  await page.goto(relay.url);
  // The code field has the focus on arrival; lower case is read as the code.
  await page.keyboard.type(headset.code.toLowerCase());
  await page.keyboard.press("Enter");
  await expectConnection(page, "Connected");
  assert.match(page.url(), new RegExp(`\\?room=${headset.code}$`));

  const press = async (selector, keys, expected) => {
    const from = headset.lines.length;
    await page.focus(selector);
    for (const key of keys) await page.keyboard.press(key);
    await headset.waitFor(expected, from);
  };
  // The oven's thumb starts at 180 with steps of 5; the lamp's at 1 with steps of 0.05. Each key
  // pressed and let go sends its step.
  await press("#oven", ["ArrowRight", "ArrowRight"], /^oven 190$/);
  await press('input[name="elevator"][value="0"]', ["ArrowRight"], /^elevator 1$/);
  await press("#stage-up", ["Enter"], /^stage 1$/);
  await press("#refill", ["Space"], /^refill 1$/);
  await press("#lamp", ["ArrowLeft", "ArrowLeft"], /^lamp 0\.9$/);
});

test("ratings and the headset's stage appear as they arrive", async (t) => {
  const { relay, headset, page } = await kitchen(t);
  await page.goto(`${relay.url}?room=${headset.code}`);
  await expectConnection(page, "Connected");
  await headset.waitFor(/^joined$/);

  headset.write("stage 3");
  await page.locator("#current-stage").filter({ hasText: /^3$/ }).waitFor();

  headset.write("rate 1.0");
  await page.locator("#ratings li").first().filter({ hasText: "Happy" }).waitFor();
  // A failed delivery sends nothing; the next rating shown is the meh one after it.
  headset.write("rate 0.2");
  headset.write("rate 0.5");
  await page.locator("#ratings li").first().filter({ hasText: "Meh" }).waitFor();
  const ratings = await page.locator("#ratings li").allTextContents();
  assert.equal(ratings.length, 2);
  assert.match(ratings[0], /😐\s*Meh at \d\d:\d\d:\d\d/);
  assert.match(ratings[1], /😀\s*Happy at \d\d:\d\d:\d\d/);
  assert.equal(await page.locator("#no-ratings").isHidden(), true);
});

test("a wrong code is refused with a clear message and the controls stay off", async (t) => {
  const { relay, headset, page } = await kitchen(t);
  await page.goto(relay.url);
  await page.getByLabel("Room code").fill("VVVVVVVV");
  await page.getByRole("button", { name: "Join" }).click();
  await page.getByRole("alert").filter({ hasText: "No room has the code VVVVVVVV" }).waitFor();
  await expectConnection(page, "Not joined");
  assert.equal(await controlsOff(page), true);
  // The right code still works from the same page.
  await page.getByLabel("Room code").fill(headset.code);
  await page.getByRole("button", { name: "Join" }).click();
  await expectConnection(page, "Connected");
});

test("the headset leaving ends the room on the page", async (t) => {
  const { relay, headset, page } = await kitchen(t);
  await page.goto(`${relay.url}?room=${headset.code}`);
  await expectConnection(page, "Connected");
  await headset.stop();
  await page.getByRole("alert").filter({ hasText: `room ${headset.code} has ended` }).waitFor();
  await expectConnection(page, "Room ended");
  assert.equal(await controlsOff(page), true);
});

test("a relay stopped under the page is reported, reconnected to, and its lost room named", async (t) => {
  const { relay, headset, page } = await kitchen(t);
  await page.goto(`${relay.url}?room=${headset.code}`);
  await expectConnection(page, "Connected");
  await relay.stop();
  await page.getByRole("alert").filter({ hasText: "Connection lost" }).waitFor();
  await expectConnection(page, "Reconnecting");
  assert.equal(await controlsOff(page), true);
  // A relay back on the same port has no memory of the room: the rejoin finds it ended.
  const again = await startRelay({ webPort: relay.webPort });
  t.after(() => again.stop());
  await page.getByRole("alert").filter({ hasText: `Room ${headset.code} has ended` }).waitFor();
  await again.waitFor(/event=join_refused conn=\d+ reason=unknown_room/);
});

// Records, in the page itself, every event it sends over its WebSocket: by the time the headset
// has one, the record has it too. sentBy(page, name) reads the events of that name.
async function recordSentEvents(page) {
  await page.addInitScript(() => {
    window.sentEvents = [];
    const send = WebSocket.prototype.send;
    WebSocket.prototype.send = function (data) {
      window.sentEvents.push(JSON.parse(data));
      return send.call(this, data);
    };
  });
}

function sentBy(page, eventName) {
  return page.evaluate((name) => window.sentEvents.filter((e) => e.eventName === name), eventName);
}

test("the oven, goods and lamps start unknown; the controls keep to the kitchen's bounds", async (t) => {
  const { relay, headset, page } = await kitchen(t);
  await page.goto(`${relay.url}?room=${headset.code}`);
  await expectConnection(page, "Connected");
  await headset.waitFor(/^joined$/);
  // Nothing of the kitchen is claimed before the page has set it.
  for (const id of ["#oven-value", "#elevator-value", "#lamp-value"]) {
    assert.equal(await page.locator(id).textContent(), "—", id);
  }
  for (const name of ["Oven temperature", "Lamp brightness"]) {
    assert.equal(await page.getByRole("slider", { name }).getAttribute("aria-valuetext"), "unknown");
  }
  assert.equal(await page.getByRole("radio", { checked: true }).count(), 0);
  const oven = page.getByRole("slider", { name: "Oven temperature" });
  assert.deepEqual([await oven.getAttribute("min"), await oven.getAttribute("max")], ["0", "300"]);

  await oven.fill("300");
  await headset.waitFor(/^oven 300$/);
  assert.equal(await page.locator("#oven-value").textContent(), "300 °");
  await page.getByRole("radio", { name: "Kebap" }).check();
  await headset.waitFor(/^elevator 2$/);
  assert.equal(await page.locator("#elevator-value").textContent(), "Kebap");

  // The stepper runs from stage 0 to the last one, 3 for the authored kitchen, and stops there.
  const down = page.getByRole("button", { name: "Previous stage" });
  const up = page.getByRole("button", { name: "Next stage" });
  assert.equal(await down.isDisabled(), true);
  for (const stage of [1, 2, 3]) {
    const from = headset.lines.length;
    await up.click();
    await headset.waitFor(new RegExp(`^stage ${stage}$`), from);
  }
  assert.equal(await up.isDisabled(), true);
  assert.equal(await down.isDisabled(), false);
  assert.equal(await page.locator("#stage-value").textContent(), "3");
});

test("a relay told of another kitchen's last stage stops the stepper there", async (t) => {
  const { relay, headset, page } = await kitchen(t, { relayArgs: ["--last-stage", "1"] });
  await page.goto(`${relay.url}?room=${headset.code}`);
  await expectConnection(page, "Connected");
  const up = page.getByRole("button", { name: "Next stage" });
  await up.click();
  await headset.waitFor(/^stage 1$/);
  await page.waitForFunction(() => document.getElementById("stage-up").disabled);
  assert.equal(await page.locator("#stage-value").textContent(), "1");
});

test("a key held on the oven slider sends the value once, when it settles", async (t) => {
  const { relay, headset, page } = await kitchen(t);
  await recordSentEvents(page);
  await page.goto(`${relay.url}?room=${headset.code}`);
  await expectConnection(page, "Connected");
  await headset.waitFor(/^joined$/);
  await page.focus("#oven");
  // Held: the first press and five repeats, 180 to 210 in steps of 5, then let go.
  for (let i = 0; i < 6; i += 1) await page.keyboard.down("ArrowRight");
  assert.equal(await page.locator("#oven-value").textContent(), "210 °");
  assert.deepEqual(await sentBy(page, "event_set_temperature_oven"), []);
  await page.keyboard.up("ArrowRight");
  await headset.waitFor(/^oven 210$/);
  assert.deepEqual(await sentBy(page, "event_set_temperature_oven"), [
    { eventName: "event_set_temperature_oven", data: [{ type: "Int32", value: 210 }] },
  ]);
  assert.deepEqual(headset.lines.filter((line) => line.startsWith("oven")), ["oven 210"]);
});

test("a refusal from the relay is shown plainly and the oven is unknown again", async (t) => {
  const { relay, headset, page } = await kitchen(t);
  // Between the page and the relay, the oven's Int32 becomes a Single: a peer that converts.
  await page.routeWebSocket(/\/ws$/, (socket) => {
    const server = socket.connectToServer();
    socket.onMessage((message) => {
      const event = JSON.parse(message);
      if (event.eventName === "event_set_temperature_oven") event.data[0].type = "Single";
      server.send(JSON.stringify(event));
    });
  });
  await page.goto(`${relay.url}?room=${headset.code}`);
  await expectConnection(page, "Connected");
  await headset.waitFor(/^joined$/);
  await page.getByRole("slider", { name: "Oven temperature" }).fill("200");
  await page.getByRole("alert").filter({
    hasText: "The relay refused the oven temperature: data[0] must be Int32, not Single.",
  }).waitFor();
  assert.equal(await page.locator("#oven-value").textContent(), "—");
  await relay.waitFor(/event=event_refused conn=\d+ reason=wrong_kinds/);
  // The next control still reaches the kitchen, and the refusal's message gives way.
  await page.getByRole("radio", { name: "Ice" }).check();
  await headset.waitFor(/^elevator 1$/);
  assert.equal(await page.locator("#refusal").textContent(), "");
  assert.deepEqual(headset.lines.filter((line) => line.startsWith("oven")), []);
});

// Phone and desktop: nothing runs off the side, and every control is on the page. With
// GALLEY_SCREENSHOTS=DIR the two views are saved there (the README's pictures).
for (const [name, viewport] of [
  ["phone", { width: 390, height: 844 }],
  ["desktop", { width: 1280, height: 800 }],
]) {
  test(`the page fits a ${name}-sized screen`, async (t) => {
    const { relay, headset, page } = await kitchen(t, { viewport });
    await page.goto(`${relay.url}?room=${headset.code}`);
    await expectConnection(page, "Connected");
    headset.write("stage 2");
    headset.write("rate 1.0");
    headset.write("rate 0.6");
    await page.locator("#ratings li").nth(1).waitFor();
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= viewport.width, `the page is ${width} px wide on a ${viewport.width} px screen`);
    for (const control of ["#oven", "#lamp", "#stage-up", "#stage-down", "#refill", "#room-code"]) {
      const box = await page.locator(control).boundingBox();
      assert.ok(box && box.x >= 0 && box.x + box.width <= viewport.width, `${control} is off the screen`);
    }
    if (process.env.GALLEY_SCREENSHOTS) {
      mkdirSync(process.env.GALLEY_SCREENSHOTS, { recursive: true });
      await page.screenshot({ path: `${process.env.GALLEY_SCREENSHOTS}/web-page-${name}.png`, fullPage: true });
    }
  });
}

// What the page's event builders write, and what they refuse rather than send as another kind.
test("the page's events carry the kinds the headset reads", async (t) => {
  const { relay, page } = await kitchen(t);
  await page.goto(relay.url);
  const results = await page.evaluate(async () => {
    const { send, readIncoming } = await import("/events.js");
    const attempt = (make) => {
      try {
        return JSON.stringify(make());
      } catch (error) {
        return `${error.name}`;
      }
    };
    return {
      oven: attempt(() => send.ovenTemperature(200)),
      ovenFraction: attempt(() => send.ovenTemperature(200.5)),
      ovenTooHot: attempt(() => send.ovenTemperature(2 ** 31)),
      ovenPastTheRange: attempt(() => send.ovenTemperature(305)),
      ovenBelowOff: attempt(() => send.ovenTemperature(-5)),
      elevator: attempt(() => send.elevatorGoods(2)),
      elevatorNoGoods: attempt(() => send.elevatorGoods(3)),
      stage: attempt(() => send.stage(3)),
      stagePastTheLast: attempt(() => send.stage(4)),
      stageBelowTheFirst: attempt(() => send.stage(-1)),
      refill: attempt(() => send.refillRecipe()),
      lamp: attempt(() => send.lampBrightness(0.1)),
      lampTooBright: attempt(() => send.lampBrightness(1.5)),
      lampNaN: attempt(() => send.lampBrightness(NaN)),
      join: attempt(() => send.roomJoin("KXT94WQM")),
      rating: readIncoming({ eventName: "submit_rating", data: [{ type: "Int32", value: 2 }] }),
      floatRating: readIncoming({ eventName: "submit_rating", data: [{ type: "Single", value: 2 }] }),
      refused: readIncoming({
        eventName: "event_refused",
        data: [{ type: "String", value: "event_light_value" }, { type: "String", value: "why" }],
      }),
    };
  });
  assert.deepEqual(results, {
    oven: '{"eventName":"event_set_temperature_oven","data":[{"type":"Int32","value":200}]}',
    ovenFraction: "RangeError",
    ovenTooHot: "RangeError",
    ovenPastTheRange: "RangeError",
    ovenBelowOff: "RangeError",
    elevator: '{"eventName":"event_set_elevator_state","data":[{"type":"Int32","value":2}]}',
    elevatorNoGoods: "RangeError",
    stage: '{"eventName":"event_set_gameprogress","data":[{"type":"Int32","value":3}]}',
    stagePastTheLast: "RangeError",
    stageBelowTheFirst: "RangeError",
    refill: '{"eventName":"event_refill_recipe","data":[]}',
    lamp: '{"eventName":"event_light_value","data":[{"type":"Single","value":0.1}]}',
    lampTooBright: "RangeError",
    lampNaN: "RangeError",
    join: '{"eventName":"room_join","data":[{"type":"String","value":"KXT94WQM"}]}',
    rating: { kind: "rating", state: 2 },
    floatRating: { kind: "other" },
    refused: { kind: "refused", eventName: "event_light_value", reason: "why" },
  });
});
