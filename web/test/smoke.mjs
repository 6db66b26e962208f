// Browser smoke test of the web build: serves build/web/site with scripts/web-serve, opens it in the
// system's headless Chromium as a 540x960 touch phone, and checks that the page loads, a tap starts the
// run, a drag steers it, progress survives a reload, and reports the frame time of the page's own work.
//
//   node smoke.mjs [--play-level] [--screenshots DIR]
//     --play-level     afterwards, steer through the whole level with touch input until it ends
//     --screenshots    write PNGs of what the player sees into DIR
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const args = process.argv.slice(2);
const playLevel = args.includes('--play-level');
const shotsAt = args.indexOf('--screenshots');
const shotDir = shotsAt >= 0 ? resolve(args[shotsAt + 1] || '') : null;
const WIDTH = 540, HEIGHT = 960;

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
    page = await openGame(browser, url, log);
    const after = await state(page);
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

    if (playLevel) await playWholeLevel(page);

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

// Steers from side to side as a player weaving through the gates would, until the level ends.
async function playWholeLevel(page) {
  await page.touchscreen.tap(WIDTH / 2, HEIGHT * 0.7);
  await waitFor(page, 'the run to start', () => window.legionRush.state().flags.LevelStart, 10000);
  const started = Date.now();
  let side = 1, shots = 0, s = await state(page), mergeSince = 0;
  while (!s.flags.LevelEnd && Date.now() - started < 180000) {
    if (s.flags.MergeArea) {
      // At the merge table the player taps and drags the stacks; give it both.
      mergeSince = mergeSince || Date.now();
      if (Date.now() - mergeSince > 45000) break;
      await page.touchscreen.tap(WIDTH * 0.5, HEIGHT * 0.8);
    }
    await drag(page, WIDTH * (0.5 - 0.2 * side), WIDTH * (0.5 + 0.2 * side), HEIGHT * 0.75, 20);
    side = -side;
    s = await state(page);
    if (Date.now() - started > shots * 6000) await shot(page, `web-play-${String(shots++).padStart(2, '0')}.png`);
  }
  await shot(page, 'web-play-end.png');
  console.log(`web smoke: level played for ${((Date.now() - started) / 1000).toFixed(0)} s; ` +
    `flags ${JSON.stringify(s.flags)}, player at z ${s.player ? s.player.position[2].toFixed(1) : '?'}`);
  if (!s.flags.LevelEnd && s.flags.MergeArea)
    fail('the run reached the merge table and stayed there: the level did not end');
  if (!s.flags.LevelEnd) fail('the level did not end within three minutes of play');
}

main();
