// The web page played in headless Chromium as a phone would: the lobby appears, a level is
// started by a tap, a touch drag aims and fires a ball that lands, and after a reload the lobby
// shows the progress of the first visit; a second tab waits while the first one plays. Each
// step's screenshot is written to OUT_DIR; a step whose screenshot is empty, or the same as the
// step before, fails the test, and so does a text the game drew wrong (the hearts, the gold, the
// refill clock, the level's title). Every wait is on
// the game's own state (roost_web_status) or the page's, with a long limit: a loaded machine
// makes the test slower, never red.
// Usage: node browser-test.mjs URL OUT_DIR   (Chromium from $ROOST_CHROMIUM or the PATH)
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error("usage: node browser-test.mjs URL OUT_DIR");
  process.exit(2);
}
mkdirSync(out, { recursive: true });

function findChromium() {
  if (process.env.ROOST_CHROMIUM) return process.env.ROOST_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch { /* not this one */ }
  }
  throw new Error("no Chromium found: install Debian's chromium or set ROOST_CHROMIUM");
}

// Chromium's own software rasteriser (no graphics card needed) and no calls home, which this
// machine's closed network would refuse.
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic",
  "--no-first-run", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--autoplay-policy=no-user-gesture-required"];
// Chromium will not start as root with its sandbox; users are not root, so only then.
if (process.getuid?.() === 0) args.push("--no-sandbox");

const phone = {
  viewport: { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
    "Chrome/124.0 Mobile Safari/537.36",
};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// How long anything the page or the game does may take on a loaded machine; it only costs time
// when something is broken.
const patience = 180;
const problems = [];
const figures = {};

async function waitFor(page, what, test, seconds = patience) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await status(page);
    if (last && test(last)) return last;
    await sleep(100);
  }
  throw new Error(`timed out after ${seconds} s waiting for ${what}; the game said ${JSON.stringify(last)}`);
}

// Every state read is also a look at the refill clock: a wrong time is caught whenever it shows,
// even for a moment between screenshots.
const clockReadings = new Set();
async function status(page) {
  const s = await page.evaluate(() => {
    try { return window.roostTimes?.firstFrame ? Module.roostStatus() : null; } catch { return null; }
  }).catch(() => null);
  const reading = s?.texts?.countdown;
  if (reading != null && !clockReadings.has(reading)) {
    clockReadings.add(reading);
    if (!refillTimeOk(reading)) problems.push(`the refill clock read ${JSON.stringify(reading)} in the ${s.scene}`);
  }
  return s;
}

// The picture has settled: nothing new drawn for a few frames (fewer than a once-a-second clock
// leaves between its ticks on a slow machine), no scene switch darkening or brightening it, no
// input lock (a pressed button's action still to come).
const settled = (s) => s.stillFrames >= 5 && !s.switching && !s.locked;

// The texts of the lobby as the game drew them: one held heart per life, the gold, and below
// five lives the refill clock, which counts down from two hours at most (FillLifeInteval). Only
// the text that is on screen counts: a clock that reads decades is as wrong as a missing one.
const refillSeconds = 2 * 3600;
// The game's countdowns read "04:05" under an hour and "1:57:23" from an hour on.
function refillTimeOk(text) {
  const m = /^(?:(\d+):([0-5]\d)|(\d{2})):([0-5]\d)$/.exec(text ?? "");
  const seconds = !m ? NaN : m[1] !== undefined
    ? Number(m[1]) * 3600 + Number(m[2]) * 60 + Number(m[4])
    : Number(m[3]) * 60 + Number(m[4]);
  return seconds >= 0 && seconds <= refillSeconds;
}
function checkLobbyTexts(s, what) {
  const t = s.texts;
  if (t.lives !== s.life) throw new Error(`${what}: ${t.lives} hearts are shown for ${s.life} lives`);
  if (t.gold !== String(s.gold)) throw new Error(`${what}: the gold reads ${t.gold}, the balance is ${s.gold}`);
  if (s.life >= 5) {
    if (t.countdown !== null) throw new Error(`${what}: the refill clock (${t.countdown}) shows with full lives`);
    return;
  }
  if (!refillTimeOk(t.countdown)) {
    throw new Error(`${what}: the refill clock reads ${JSON.stringify(t.countdown)}, not a time of up to ${refillSeconds / 3600}:00:00`);
  }
}

// Waits until the game has run `count` more frames than it had run at `since` (a status).
async function framesAfter(page, since, count, what) {
  return waitFor(page, what, (s) => s.frames >= since.frames + count);
}

// Statistics of a PNG decoded by the browser itself: how many colours it shows and, against an
// earlier one, what share of its pixels changed.
async function compare(helper, png, earlier) {
  return helper.evaluate(async (a, b) => {
    async function pixels(data) {
      const img = new Image();
      img.src = "data:image/png;base64," + data;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    }
    const p = await pixels(a);
    const colours = new Map();
    for (let i = 0; i < p.length; i += 4) {
      const key = (p[i] >> 4) << 8 | (p[i + 1] >> 4) << 4 | (p[i + 2] >> 4);
      colours.set(key, (colours.get(key) || 0) + 1);
    }
    const total = p.length / 4;
    const dominant = Math.max(...colours.values()) / total;
    let changed = null;
    if (b) {
      const q = await pixels(b);
      let n = 0;
      for (let i = 0; i < Math.min(p.length, q.length); i += 4) {
        if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 48) n++;
      }
      changed = n / total;
    }
    return { colours: colours.size, dominant, changed };
  }, png, earlier);
}

// Puppeteer's own limits (30 s to start the browser, to load a page, for a screenshot) are the
// test's patience too.
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
  timeout: patience * 1000, protocolTimeout: patience * 1000 });
function patient(tab) {
  tab.setDefaultTimeout(patience * 1000);
  tab.setDefaultNavigationTimeout(patience * 1000);
  return tab;
}
let step = 0;
let previous = null;
try {
  const helper = patient(await browser.newPage());
  const page = patient(await browser.newPage());
  await page.emulate(phone);
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  const warnings = new Set();
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(`console error: ${m.text()}`);
    if (m.type() === "warn") warnings.add(m.text());
  });
  page.on("response", (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()} for ${r.url()}`);
  });
  let downloaded = 0;
  page.on("requestfinished", async (r) => {
    const body = await r.response()?.buffer().catch(() => null);
    if (body) downloaded += body.length;
  });

  // Screenshot of the game's frame; fails when it is empty or shows what the last one showed.
  async function shot(name, on = page) {
    const box = await on.evaluate(() => {
      const b = document.getElementById("canvas").getBoundingClientRect();
      return { x: b.x, y: b.y, width: b.width, height: b.height };
    });
    const png = await on.screenshot({ clip: box, encoding: "base64" });
    const file = path.join(out, `${++step}-${name}.png`);
    writeFileSync(file, Buffer.from(png, "base64"));
    const stats = await compare(helper, png, previous);
    console.log(`  ${file}: ${stats.colours} colours` +
      (stats.changed === null ? "" : `, ${(100 * stats.changed).toFixed(1)} % changed`));
    if (stats.colours < 24 || stats.dominant > 0.9) throw new Error(`${file} shows an empty screen`);
    if (stats.changed !== null && stats.changed < 0.003) throw new Error(`${file} shows the same screen as the step before`);
    previous = png;
  }
  async function canvasPoint(fx, fy, on = page) {
    const b = await on.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    });
    return [b.x + fx * b.w, b.y + fy * b.h];
  }
  async function tap(fx, fy) {
    const [x, y] = await canvasPoint(fx, fy);
    await page.touchscreen.tap(x, y);
  }
  async function openLobby(what) {
    const opened = Date.now();
    await page.goto(url, { waitUntil: "load" });
    const lobby = await waitFor(page, `the lobby (${what})`, (s) => s.scene === "Lobby" && !s.locked);
    const times = await page.evaluate(() => window.roostTimes);
    console.log(`${what}: first frame ${Math.round(times.firstFrame)} ms after the page opened` +
      ` (data loaded at ${Math.round(times.loaded)} ms; ${Date.now() - opened} ms to an idle lobby)`);
    await waitFor(page, `the lobby's entrance to settle (${what})`, (s) => s.scene === "Lobby" && settled(s));
    return { lobby, times };
  }

  console.log(`Playing ${url} as a phone (${phone.viewport.width}x${phone.viewport.height})`);
  const first = await openLobby("first visit");
  figures.firstFrameMs = Math.round(first.times.firstFrame);
  figures.downloadBytes = downloaded;
  await shot("lobby");
  const before = await status(page);
  checkLobbyTexts(before, "the first lobby");

  // Play, by a tap; the start-up offer (free gold) may open at any time before, and is closed
  // by its close button once it has come up. The level is ready once its screen has brightened
  // and the launcher waits for a shot.
  async function startLevel(on, press) {
    for (let attempt = 1; ; attempt++) {
      const now = await waitFor(on, "the lobby to settle",
        (s) => s.scene === "Game" || (s.scene === "Lobby" && settled(s)));
      if (now.scene === "Game") break;
      if (now.dialog) {
        await press(0.888, 0.276);
        await waitFor(on, "the dialog to close", (s) => !s.dialog && !s.locked);
      } else {
        await press(0.5, 0.921);
        // A tap that opened the switch, or an offer that came up over the button.
        const after = await waitFor(on, "the level to start",
          (s) => s.scene === "Game" || s.switching || (s.dialog && !s.locked));
        if (after.scene === "Game" || after.switching) break;
      }
      if (attempt === 3) throw new Error(`Play did not start the level: the game said ${JSON.stringify(now)}`);
    }
    return waitFor(on, "the level to be ready to shoot",
      (s) => s.scene === "Game" && s.level?.state === "Playing" && !s.switching);
  }
  const ready = await startLevel(page, tap);
  await shot("level");
  if (!new RegExp(`\\b${before.highestLevel}\\b`).test(ready.texts.level ?? "")) {
    throw new Error(`level ${before.highestLevel} is titled ${JSON.stringify(ready.texts.level)}`);
  }

  // Aim by a touch drag: down on the play field, drag up and to the left, hold, let go.
  const [sx, sy] = await canvasPoint(0.5, 0.62);
  const [ax, ay] = await canvasPoint(0.3, 0.4);
  await page.touchscreen.touchStart(sx, sy);
  for (let i = 1; i <= 10; i++) {
    // Each move on a frame of its own, as a finger's are.
    const before = await status(page);
    await page.touchscreen.touchMove(sx + (ax - sx) * i / 10, sy + (ay - sy) * i / 10);
    await framesAfter(page, before, 1, "a frame after a move of the finger");
  }
  // Frames a second while a touch aims (the aim line is drawn every frame).
  const f0 = (await status(page)).frames;
  const t0 = Date.now();
  await sleep(3000);
  figures.levelFps = Math.round(((await status(page)).frames - f0) * 1000 / (Date.now() - t0));
  // The page's memory in a level as the browser itself counts it (the game's heap, its threads,
  // the page's own objects): Chromium answers after its next collection, so it may take a while.
  const memory = await page.evaluate(async () => {
    try {
      return (await performance.measureUserAgentSpecificMemory()).bytes;
    } catch (e) {
      return `not measured: ${e.message}`;
    }
  });
  if (typeof memory === "number") figures.levelMemoryBytes = memory;
  else console.log(`  the page's memory was ${memory}`);
  await shot("aiming");
  // The drag moved nothing of the page itself: no scrolling, no zoom.
  const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale }));
  if (view.x || view.y || view.scale !== 1) throw new Error(`the page moved under the finger: ${JSON.stringify(view)}`);
  await page.touchscreen.touchEnd();
  // Landed: the board has settled and the launcher has turned the next ball in (or the level
  // ended); the frame drawn after it is the one shown.
  const ended = (s) => s.level && ["Playing", "Success", "Failure", "GameOver"].includes(s.level.state);
  await waitFor(page, "the ball to be fired", (s) => s.level && s.level.balls === ready.level.balls - 1);
  const landed = await waitFor(page, "the ball to land and the next to be ready", ended);
  await framesAfter(page, landed, 2, "the landed ball to be drawn");
  await shot("landed");
  console.log(`Fired one ball: ${ready.level.balls} -> ${landed.level.balls} left, state ${landed.level.state}`);

  // The life the level took is progress; the game says when it is kept for good.
  const kept = await waitFor(page, "the progress to be kept", (s) => s.savesKept);
  if (kept.life !== before.life - 1) throw new Error(`starting the level took no life: ${before.life} -> ${kept.life}`);

  const again = await openLobby("after a reload");
  // Below five lives the refill clock comes up once the game's clock is set.
  if (again.lobby.life < 5) {
    await waitFor(page, "the refill clock after the reload", (s) => s.scene === "Lobby" && s.texts.countdown !== null);
  }
  await shot("reloaded-lobby");
  const shown = await status(page);
  checkLobbyTexts(shown, "the lobby after the reload");
  console.log(`The reloaded lobby reads ${shown.texts.lives} hearts, ${shown.texts.gold} gold, ` +
    `next life in ${shown.texts.countdown}`);
  for (const key of ["life", "gold", "highestLevel"]) {
    if (again.lobby[key] !== kept[key]) {
      throw new Error(`after the reload ${key} is ${again.lobby[key]}, it was ${kept[key]}`);
    }
  }
  console.log(`Progress kept over the reload: ${again.lobby.life} lives, ${again.lobby.gold} gold, ` +
    `highest level ${again.lobby.highestLevel}`);
  figures.reloadFirstFrameMs = Math.round(again.times.firstFrame);

  // The corner button takes the page to full screen, and goes away there.
  const button = await page.evaluate(() => {
    const b = document.getElementById("fullscreen");
    const r = b.getBoundingClientRect();
    return { hidden: b.hidden, x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  if (button.hidden) throw new Error("the full-screen button is not shown");
  await page.touchscreen.tap(button.x, button.y);
  const fullScreen = () => ({ on: !!document.fullscreenElement, hidden: document.getElementById("fullscreen").hidden });
  try {
    await page.waitForFunction(() => document.fullscreenElement && document.getElementById("fullscreen").hidden,
      { timeout: patience * 1000 });
  } catch {
    throw new Error(`the full-screen button did not work: ${JSON.stringify(await page.evaluate(fullScreen))}`);
  }

  // The same page on a desktop browser, played by mouse: press, drag to aim, let go. Opened
  // while the phone's tab still plays, it says that the game is open there and waits; it starts
  // once that tab is closed.
  const desk = patient(await browser.newPage());
  await desk.setViewport({ width: 960, height: 800 });
  desk.on("pageerror", (e) => problems.push(`desktop page error: ${e.message}`));
  await desk.goto(url, { waitUntil: "load" });
  try {
    await desk.waitForFunction(
      () => document.getElementById("message")?.textContent.includes("already open in another tab"),
      { timeout: patience * 1000 });
  } catch {
    throw new Error("a second tab did not say that the game is open in another one");
  }
  if (await status(desk)) throw new Error("a second tab started the game beside the first");
  await page.close();
  await waitFor(desk, "the lobby on the desktop", (s) => s.scene === "Lobby" && settled(s));
  const deskReady = await startLevel(desk,
    async (fx, fy) => desk.mouse.click(...await canvasPoint(fx, fy, desk)));
  const [mx, my] = await canvasPoint(0.5, 0.62, desk);
  const [tx, ty] = await canvasPoint(0.72, 0.38, desk);
  await desk.mouse.move(mx, my);
  await desk.mouse.down();
  await desk.mouse.move(tx, ty, { steps: 10 });
  // The aim line follows the pointer from the next frame on.
  await framesAfter(desk, await status(desk), 5, "the aim line to follow the mouse");
  await shot("desktop-aiming", desk);
  await desk.mouse.up();
  await waitFor(desk, "the ball fired by mouse", (s) => s.level && s.level.balls === deskReady.level.balls - 1);
  const deskLanded = await waitFor(desk, "the ball fired by mouse to land", ended);
  await framesAfter(desk, deskLanded, 2, "the landed ball to be drawn");
  await shot("desktop-landed", desk);
  console.log("Fired one ball by mouse on the desktop page");
  // Warnings are not failures (the game says some things once), but they are worth reading.
  for (const w of warnings) console.log(`  browser warning: ${w}`);
} catch (e) {
  problems.push(e.message);
} finally {
  await browser.close();
}
writeFileSync(path.join(out, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
console.log(`Figures: ${JSON.stringify(figures)}`);
if (problems.length) {
  console.error("The browser test failed:\n  " + problems.join("\n  "));
  process.exit(1);
}
console.log("The browser test passed");
