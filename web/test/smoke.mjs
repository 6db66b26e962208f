// Browser smoke test of the web build: serves build/web/site with scripts/web-serve, opens it in the
// system's headless Chromium as a 540x960 touch phone, and checks that the page loads, a tap starts the
// run, a drag steers it, progress survives a reload, the address's options are taken or refused, and
// reports the frame time of the page's own work.
//
//   node smoke.mjs [--play-level [--fixed-path]] [--screenshots DIR] [--time-limit S]
//     --play-level     afterwards, play the first level to its end: the game's own autoplay when the
//                      build has it (index.html?autoplay&seed=3&levels=1), else a finger that steers
//                      a fixed path through the gates; the completion panel passes, the failure
//                      panel or the time limit fails
//     --fixed-path     steer the fixed path even when the build has autoplay
//     --screenshots    write PNGs of what the player sees into DIR
//     --time-limit     seconds the level may take (default 240)
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const args = process.argv.slice(2);
const playLevel = args.includes('--play-level');
const fixedPath = args.includes('--fixed-path');
const shotsAt = args.indexOf('--screenshots');
const shotDir = shotsAt >= 0 ? resolve(args[shotsAt + 1] || '') : null;
const limitAt = args.indexOf('--time-limit');
const LEVEL_LIMIT_S = limitAt >= 0 ? Number(args[limitAt + 1]) : 240;
if (!(LEVEL_LIMIT_S > 0)) {
  console.error(`web smoke: --time-limit needs a number of seconds > 0, not '${args[limitAt + 1] ?? ''}'`);
  process.exit(2);
}
const WIDTH = 540, HEIGHT = 960;
// Options the address may carry, and ones it must not: files and folders are refused.
const RELOAD_QUERY = '?fps&seed=3&data-dir=%2Ftmp%2Flr&input=a.txt';
const AUTOPLAY_QUERY = '?autoplay&seed=3&levels=1';

function fail(message) {
  throw new Error(message);
}

function findChromium() {
  for (const p of [process.env.LR_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && existsSync(p)) return p;
  }
  fail('no Chromium found (install the chromium package with scripts/install-deps, or set LR_CHROMIUM)');
}

function startServer() {
  return new Promise((ok, bad) => {
    const server = spawn(join(root, 'scripts', 'web-serve'), ['--port', '0', '--bind', '127.0.0.1'], {
      env: { ...process.env, LR_WEB_SERVE_QUIET: '1' },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/localhost:(\d+)\//.exec(out);
      if (m) ok({ server, url: `http://127.0.0.1:${m[1]}/` });
    });
    server.on('exit', (code) => bad(new Error(`web-serve stopped (exit ${code}): ${out}`)));
  });
}

async function waitFor(page, what, fn, timeoutMs, ...fnArgs) {
  try {
    return await page.waitForFunction(fn, { timeout: timeoutMs, polling: 100 }, ...fnArgs);
  } catch {
    fail(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
  }
}

const state = (page) => page.evaluate(() => window.legionRush.state());
// Steering moves the formation (the player's hand) across the track.
const sideOf = async (page) => {
  const p = (await state(page)).player;
  return (p.handPosition || p.position)[0];
};
const frameOf = (page) => page.evaluate(() => window.legionRush.state().frame);
const sleepFrames = async (page, n) => {
  const start = await frameOf(page);
  await waitFor(page, `${n} frames`, (s, k) => window.legionRush.state().frame >= s + k, 30000, start, n);
};

async function shot(page, name) {
  if (!shotDir) return;
  mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: join(shotDir, name) });
  console.log(`web smoke: screenshot ${join(shotDir, name)}`);
}

async function openGame(browser, url, log) {
  const page = await browser.newPage();
  page.setDefaultTimeout(60000);
  await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await page.goto(url);
  await waitFor(page, 'the game to load', () => window.legionRush && window.legionRush.ready, 90000);
  await waitFor(page, 'the first frames', () => window.legionRush.state().frame > 20, 30000);
  return page;
}

async function drag(page, fromX, toX, y, steps) {
  await page.touchscreen.touchStart(fromX, y);
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(fromX + ((toX - fromX) * i) / steps, y);
    await new Promise((r) => setTimeout(r, 16));
  }
  await page.touchscreen.touchEnd();
}

function frameReport(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const mean = times.reduce((a, b) => a + b, 0) / Math.max(1, times.length);
  const p95 = sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))] || 0;
  return { mean, p95, max: sorted[sorted.length - 1] || 0, count: times.length };
}

async function main() {
  const { server, url } = await startServer();
  const profile = mkdtempSync(join(tmpdir(), 'legion-rush-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    userDataDir: profile,
    headless: true,
    args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--autoplay-policy=no-user-gesture-required', `--window-size=${WIDTH},${HEIGHT}`],
  });
  const log = [];
  try {
    // 1. The page loads and the game draws.
    let page = await openGame(browser, url, log);
    const before = await state(page);
    if (!before.player) fail('the game has no player after loading: ' + JSON.stringify(before));
    if (before.flags.LevelStart) fail('the run started before any tap');
    await shot(page, 'web-1-start.png');

    // 2. A tap starts the run.
    await page.touchscreen.tap(WIDTH / 2, HEIGHT * 0.7);
    await waitFor(page, 'the run to start after a tap', () => window.legionRush.state().flags.LevelStart, 10000);

    // 3. A drag steers: right, then left.
    await sleepFrames(page, 10);
    const x0 = await sideOf(page);
    await drag(page, WIDTH * 0.5, WIDTH * 0.8, HEIGHT * 0.7, 12);
    await sleepFrames(page, 5);
    const x1 = await sideOf(page);
    await drag(page, WIDTH * 0.8, WIDTH * 0.3, HEIGHT * 0.7, 12);
    await sleepFrames(page, 5);
    const x2 = await sideOf(page);
    console.log(`web smoke: steering x ${x0.toFixed(2)} -> right ${x1.toFixed(2)} -> left ${x2.toFixed(2)}`);
    if (!(x1 > x0 + 0.2)) fail(`a drag to the right did not steer right (x ${x0} -> ${x1})`);
    if (!(x2 < x1 - 0.2)) fail(`a drag to the left did not steer left (x ${x1} -> ${x2})`);
    await shot(page, 'web-2-steering.png');

    // 4. The frame time of the page's own work, over two seconds of play.
    await page.evaluate(() => window.legionRush.resetFrameTimes());
    const t0 = Date.now();
    await sleepFrames(page, 120);
    const fps = (120 * 1000) / (Date.now() - t0);
    const f = frameReport(await page.evaluate(() => window.legionRush.frameTimes()));
    console.log(`web smoke: frame time of the page's own work: mean ${f.mean.toFixed(2)} ms, ` +
      `95th percentile ${f.p95.toFixed(2)} ms, worst ${f.max.toFixed(2)} ms over ${f.count} frames; ` +
      `${fps.toFixed(0)} frames a second in headless Chromium (software WebGL)`);

    // 5. Progress survives a reload: hiding the page (as switching apps does) saves and stores it.
    const saved = await state(page);
    const other = await browser.newPage();
    await other.bringToFront();
    await waitFor(page, 'the page to be hidden', () => document.hidden, 5000);
    await waitFor(page, 'the save to reach IndexedDB',
      () => !window.legionRush.savesPending() && FS.analyzePath('/persistent/prefs.sqlite').exists, 10000);
    await other.close();
    await page.close();
    const logFrom = log.length;
    page = await openGame(browser, url + RELOAD_QUERY, log);
    const after = await state(page);
    // 6. The address's options: the listed ones are taken, the ones naming files are refused.
    const said = log.slice(logFrom);
    if (!said.some((l) => l.includes('options from the page address: --fps --seed=3')))
      fail('the page did not take fps and seed from its address:\n  ' + said.join('\n  '));
    for (const refused of ["'data-dir' is not one the page takes", "'input' is not one the page takes"]) {
      if (!said.some((l) => l.startsWith('warn') && l.includes(refused)))
        fail(`the page did not refuse ${refused.split(' ')[0]} on its console:\n  ` + said.join('\n  '));
    }
    if (!(after.fpsCounter && after.fpsCounter.visible)) fail('?fps did not show the frame-rate counter');
    console.log('web smoke: the address set fps and seed and was refused data-dir and input');
    const kept = await page.evaluate(() => {
      const read = (p) => (FS.analyzePath(p).exists ? FS.readFile(p, { encoding: 'utf8' }) : '');
      return { prefs: FS.analyzePath('/persistent/prefs.sqlite').exists, analytics: read('/persistent/analytics.jsonl') };
    });
    if (!kept.prefs) fail('the preference store did not survive the reload');
    if (!kept.analytics.includes('level_started')) fail('the level start written before the reload was lost');
    for (const key of ['PlayerData', 'LevelData']) {
      if (JSON.stringify(after[key]) !== JSON.stringify(saved[key]))
        fail(`${key} changed across the reload: ${JSON.stringify(saved[key])} -> ${JSON.stringify(after[key])}`);
    }
    console.log('web smoke: the save survived a reload');

    if (playLevel) {
      await page.close();
      await playWholeLevel(browser, url, log);
    }

    const errors = log.filter((l) => l.startsWith('page error') || l.startsWith('error'));
    if (errors.length) fail('the page reported errors:\n' + errors.join('\n'));
    console.log('web smoke: passed');
  } catch (e) {
    console.error('web smoke: FAILED: ' + e.message);
    console.error('web smoke: the page said:\n  ' + log.slice(-40).join('\n  '));
    process.exitCode = 1;
  } finally {
    await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}

// A path through the first level for the formation's leader, (z, x) points in track order: it takes
// the raising gates, keeps to the narrow floor and misses the spikes. The desktop scenario tests
// steer the same path (tests/support/SteeringFinger.h).
const FIRST_LEVEL_PATH = [
  [0, 0], [9, 0], [11, 1.2], [13, 1.2], [15, -1.1], [27, -1.1], [29, 1.1], [35, 1.1], [37, -0.9],
  [49, -0.9], [50.5, 0], [54, 0], [55.5, -0.8], [61, -0.8], [62.5, 1.1], [75, 1.1], [77.5, -1.1],
  [82, -1.1], [83, 0],
];
const UNITS_PER_PIXEL = 1.8 / 540; // the player rig's swipe gain across a 540-pixel screen
const STEER_Y = HEIGHT * 0.75;

// What index.html's legionRush.levelEnd() answers, from a state already read.
function endOf(s) {
  const panels = s.interface && s.interface.panels;
  if (!panels) return null;
  return panels.levelComplete ? 'complete' : panels.retry ? 'failed' : null;
}

function wantedSide(path, z) {
  for (let i = 1; i < path.length; ++i) {
    if (z <= path[i][0]) {
      const u = Math.min(1, Math.max(0, (z - path[i - 1][0]) / Math.max(1e-3, path[i][0] - path[i - 1][0])));
      return path[i - 1][1] + (path[i][1] - path[i - 1][1]) * u;
    }
  }
  return path[path.length - 1][1];
}

// A finger that stays on the glass and drags the leader towards the path's side for where it will be
// a moment from now (the page answers a few times a frame at best), lifting and pressing again where
// the screen ends. Holds still at the merge table, whose stacks hop on by themselves.
class PathFinger {
  constructor(page, path) {
    this.page = page;
    this.path = path;
    this.px = WIDTH / 2;
    this.down = false;
  }
  async press() {
    await this.page.touchscreen.touchStart(this.px, STEER_Y);
    this.down = true;
  }
  async steer(s) {
    if (!this.down) await this.press();
    if (s.flags.MergeArea || !s.player) return;
    const z = s.player.position[2], x = (s.player.handPosition || s.player.position)[0];
    const lead = (s.player.speed || 0) * 0.15;
    const step = Math.max(-0.6, Math.min(0.6, wantedSide(this.path, z + lead) - x));
    if (Math.abs(step) < 0.02) return;
    const next = this.px + step / UNITS_PER_PIXEL;
    if (next < 5 || next > WIDTH - 5) {
      await this.lift();
      this.px = next > WIDTH - 5 ? 100 : WIDTH - 100;
      await this.press();
      return;
    }
    this.px = next;
    await this.page.touchscreen.touchMove(this.px, STEER_Y);
  }
  async lift() {
    if (this.down) await this.page.touchscreen.touchEnd();
    this.down = false;
  }
}

// Plays the first level to its end on a fresh page: with the game's own autoplay when this build has
// it, else with a finger steering FIRST_LEVEL_PATH. Pictures every few seconds and at the end.
async function playWholeLevel(browser, url, log) {
  const logFrom = log.length;
  const page = await openGame(browser, url + (fixedPath ? '?seed=3' : AUTOPLAY_QUERY), log);
  const said = log.slice(logFrom);
  const autoplay = said.some((l) => /options from the page address:.* --autoplay/.test(l));
  const before = await state(page);
  if (before.LevelData && before.LevelData.level !== 0)
    fail(`the play-level run expected the first level, but the save is on level ${before.LevelData.level}`);
  console.log(`web smoke: playing level ${before.LevelData ? before.LevelData.level : '?'} ` +
    (autoplay ? `with the game's autoplay (${AUTOPLAY_QUERY})` :
      `by steering a fixed path${fixedPath ? '' : ' (this build has no autoplay)'}`));
  const finger = autoplay ? null : new PathFinger(page, FIRST_LEVEL_PATH);
  if (finger) await finger.press();

  const started = Date.now();
  let s = before, end = null, shots = 0, lastZ = -Infinity, lastPhase = '';
  const limitMs = LEVEL_LIMIT_S * 1000;
  while (Date.now() - started < limitMs) {
    s = await state(page);
    end = endOf(s);
    if (end) break;
    if (await page.evaluate(() => window.legionRush.quit)) fail('the game quit before the level ended');
    if (finger) await finger.steer(s);
    else await new Promise((r) => setTimeout(r, 100));
    const phase = s.flags.MergeArea ? 'merge' : s.player && s.player.attacker != null ? 'attack' : 'run';
    const z = s.player ? s.player.position[2] : 0;
    if (phase !== lastPhase || Date.now() - started > shots * 5000) {
      if (phase !== lastPhase) console.log(`web smoke:   ${phase} at z ${z.toFixed(1)}, roster ${JSON.stringify(s.player && s.player.roster)}`);
      lastPhase = phase;
      await shot(page, `web-play-${String(shots++).padStart(2, '0')}.png`);
    }
    lastZ = z;
  }
  if (finger) await finger.lift();
  // The hook the page exposes agrees with what the state shows.
  const hook = await page.evaluate(() => window.legionRush.levelEnd());
  if (end && hook !== end) fail(`legionRush.levelEnd() says ${hook}, but the panels say ${end}`);
  // Let the panel's entrance finish for the last picture; a game told to stop after the level (levels=1)
  // quits on its own meanwhile, and draws no more frames.
  const endFrame = await frameOf(page);
  await waitFor(page, 'the end panel to settle',
    (f) => window.legionRush.quit || window.legionRush.state().frame >= f + 30, 30000, endFrame);
  await shot(page, 'web-play-end.png');
  if (end) s = await state(page); // the rewards as the panel shows them once counted up
  const seconds = ((Date.now() - started) / 1000).toFixed(0);
  const labels = s.interface ? s.interface.labels : {};
  console.log(`web smoke: the level ended ${end ? 'on the ' + (end === 'complete' ? 'completion' : 'failure') + ' panel' : 'not at all'} ` +
    `after ${seconds} s (frame ${s.frame}); player at z ${lastZ.toFixed(1)}, attacker tier ${s.player ? s.player.attacker : '?'}, ` +
    `reward ${labels.moneyReward ?? '?'} money, ${labels.diamondReward ?? '?'} diamonds; shots ${s.combat ? s.combat.shotsFired : '?'}`);
  if (end === 'failed') fail('the level ended on the "LEVEL FAILED" panel: every soldier was lost');
  if (!end && s.flags.MergeArea) fail(`the run reached the merge table and stayed there for the rest of the ${LEVEL_LIMIT_S} s`);
  if (!end) fail(`the level did not end within ${LEVEL_LIMIT_S} s of play`);
  await page.close();
}

main();
