// Browser smoke test of the web build: serves build/web/site with scripts/web-serve, opens it in the
// system's headless Chromium as a 540x960 touch phone, and checks that the page loads, a tap starts the
// run, a drag steers it, progress survives a reload, the address's options are taken or refused, and
// reports the frame time of the page's own work. Then, as an app kept on a phone: the service worker
// installs; a second visit moves under 50 KB; with the server stopped a reload starts the game and a
// level plays to its end; a save exported from the settings panel imports into a fresh profile with
// the same level and money, and a damaged or foreign file is refused with the save kept; with the CPU
// throttled four times at a pixel ratio of 2 a whole level's frame times are printed against the 8 ms
// target for the 95th percentile (checked while the machine's load is below its number of cores,
// since software WebGL shares them with the page); on an emulated mid-range mobile network the
// first visit's first frame shows within 3 s (the median of three; the bytes before it are the same
// at every run, and that figure is checked), and the rest of the module follows; and over
// scripts/web-serve --https, with its certificate trusted, the page is installable.
//
//   node smoke.mjs [--play-level --fixed-path] [--screenshots DIR] [--time-limit S]
//     (the offline level is always played, with the game's own autoplay:
//     index.html?autoplay&seed=3&levels=1; the completion panel passes, the failure panel or the
//     time limit fails)
//     --play-level --fixed-path  afterwards, in a fresh profile, a finger steers a fixed path
//                      through the first level's gates
//     --screenshots    write PNGs of what the player sees into DIR
//     --time-limit     seconds the level may take (default 240)
//   node smoke.mjs --speed-only [--no-throttle | --no-network] [--cpu-profile FILE]
//     (only the two speed figures; the throttled level's CPU profile, for DevTools' Performance
//     panel or any .cpuprofile reader, into FILE)
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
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
// Only the two speed figures, for working on them.
const speedOnly = args.includes('--speed-only');
const profileAt = args.indexOf('--cpu-profile');
const cpuProfile = profileAt >= 0 ? resolve(args[profileAt + 1] || '') : null;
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
// Checks missed: the rest still run, and the run fails at the end.
const missed = [];
// The frame-time figure is measured and printed, never failed on: a shared machine's software WebGL
// is a noisy stand-in for a phone, and a test that fails on timing fails for reasons no change made.
// The first frame on a slow network is checked: the network's pace sets most of it.
const slow = (what) => console.log('web smoke: speed target not met: ' + what);

function findChromium() {
  for (const p of [process.env.LR_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && existsSync(p)) return p;
  }
  fail('no Chromium found (install the chromium package with scripts/install-deps, or set LR_CHROMIUM)');
}

// Bytes of response bodies the server has sent, from its LR_WEB_SERVE_BYTES lines.
const served = { bytes: 0, requests: 0 };

// Starts scripts/web-serve on 127.0.0.1 (on `port`, 0: a free one); resolves once it listens, with
// what it printed so far.
function startServer(port = 0, extra = []) {
  return new Promise((ok, bad) => {
    const server = spawn(join(root, 'scripts', 'web-serve'), ['--port', String(port), '--bind', '127.0.0.1', ...extra], {
      env: { ...process.env, LR_WEB_SERVE_QUIET: '1', LR_WEB_SERVE_BYTES: '1' },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '', listening = false;
    server.stdout.on('data', (d) => {
      out += d;
      for (const m of String(d).matchAll(/web-serve: sent (\d+) bytes/g)) {
        served.bytes += Number(m[1]);
        served.requests += 1;
      }
      const m = /(https?):\/\/localhost:(\d+)\//.exec(out);
      if (m && !listening && out.includes('Ctrl+C')) {
        listening = true;
        ok({ server, port: Number(m[2]), url: `${m[1]}://127.0.0.1:${m[2]}/`, printed: () => out });
      }
    });
    server.on('exit', (code) => { if (!listening) bad(new Error(`web-serve stopped (exit ${code}): ${out}`)); });
  });
}

function stopServer(server) {
  return new Promise((ok) => {
    if (server.exitCode !== null) return ok();
    server.on('exit', () => ok());
    server.kill();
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

async function openGame(browser, url, log, { scale = 1, before = null } = {}) {
  const page = await browser.newPage();
  page.setDefaultTimeout(60000);
  await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  if (before) await before(page);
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

const CHROMIUM_ARGS = ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', `--window-size=${WIDTH},${HEIGHT}`];

function launch(profile, extraArgs = []) {
  return puppeteer.launch({
    executablePath: findChromium(),
    userDataDir: profile,
    headless: true,
    args: [...CHROMIUM_ARGS, ...extraArgs],
  });
}

// A check that threw: the run goes on to its end and fails there.
function reportFailure(e, log) {
  console.error('web smoke: FAILED: ' + e.message);
  console.error('web smoke: the page said:\n  ' + log.slice(-40).join('\n  '));
  process.exitCode = 1;
}

async function closeAll(browser, server, profile) {
  await browser.close();
  await stopServer(server);
  rmSync(profile, { recursive: true, force: true });
}

async function speedFigures() {
  const { server, url } = await startServer();
  const profile = mkdtempSync(join(tmpdir(), 'legion-rush-chromium-'));
  const browser = await launch(profile);
  const log = [];
  try {
    if (!args.includes('--no-throttle')) await throttledLevel(browser, url, log);
    if (!args.includes('--no-network')) await slowNetworkStart(browser, url, log);
  } catch (e) {
    reportFailure(e, log);
  } finally {
    await closeAll(browser, server, profile);
  }
  for (const m of missed) console.error('web smoke: FAILED: ' + m);
  if (missed.length) process.exitCode = 1;
}

async function main() {
  if (speedOnly) return speedFigures();
  let { server, url, port } = await startServer();
  const profile = mkdtempSync(join(tmpdir(), 'legion-rush-chromium-'));
  const scratch = mkdtempSync(join(tmpdir(), 'legion-rush-web-test-'));
  const browser = await launch(profile);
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
      () => !window.legionRush.savesPending() && FS.analyzePath('/persistent/prefs.store').exists, 10000);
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
      return { prefs: FS.analyzePath('/persistent/prefs.store').exists, analytics: read('/persistent/analytics.jsonl') };
    });
    if (!kept.prefs) fail('the preference store did not survive the reload');
    if (!kept.analytics.includes('level_started')) fail('the level start written before the reload was lost');
    for (const key of ['PlayerData', 'LevelData']) {
      if (JSON.stringify(after[key]) !== JSON.stringify(saved[key]))
        fail(`${key} changed across the reload: ${JSON.stringify(saved[key])} -> ${JSON.stringify(after[key])}`);
    }
    console.log('web smoke: the save survived a reload');

    // 7. The service worker installs and takes the page.
    await waitFor(page, 'the service worker to keep the game',
      () => window.legionRush.offline === 'ready' && navigator.serviceWorker.controller, 90000);
    const persisted = await page.evaluate(() => window.legionRush.storagePersisted);
    console.log(`web smoke: the service worker installed and controls the page; persistent storage ${persisted ? 'granted' : 'asked for (the browser said no)'}`);
    if (persisted === null) fail('the page never asked for persistent storage');

    // 8. A second visit with the server running moves almost nothing.
    await page.close();
    served.bytes = 0;
    served.requests = 0;
    page = await openGame(browser, url, log);
    const second = { ...served };
    console.log(`web smoke: a second visit moved ${(second.bytes / 1024).toFixed(1)} KB in ${second.requests} requests`);
    if (second.bytes >= 50 * 1024) fail(`a second visit moved ${second.bytes} bytes, not under 50 KB`);

    // 9. With the server stopped, a reload starts the game and a level plays to its end.
    await page.close();
    await stopServer(server);
    const offline = await openGame(browser, url, log);
    console.log('web smoke: with the server stopped, the game started from the service worker');
    await offline.close();
    await playWholeLevel(browser, url, log, 'offline');
    ({ server } = await startServer(port));

    // 10. "Export save" in the settings panel downloads the save, the completed level in it.
    const downloads = join(scratch, 'downloads');
    mkdirSync(downloads, { recursive: true });
    page = await openGame(browser, url, log);
    const exported = await exportSaveAsPlayer(page, downloads);
    const exportedSave = JSON.parse(readFileSync(exported, 'utf8')).save;
    console.log(`web smoke: Export save wrote ${exported.split('/').pop()} (level ${exportedSave.levelData.realLevel + 1}, money ${exportedSave.playerData.moneyVal})`);
    await page.close();

    // 11. The exported save imports into a fresh profile; a damaged or foreign file is refused.
    await checkImport(browser, url, log, exported, exportedSave, scratch);

    // 11b. A save an earlier browser build kept in SQLite is taken into the store's own file.
    await checkOlderStore(browser, url, log, exportedSave, scratch);

    // 12. A slow phone: a whole level at a pixel ratio of 2 with the CPU throttled four times.
    await throttledLevel(browser, url, log);

    // 13. The first frame on an emulated mid-range mobile network.
    await slowNetworkStart(browser, url, log);

    // 14. A new build replaces the kept one whole, once the player says so.
    await checkUpdate(browser, log, scratch);

    if (playLevel && fixedPath) {
      const fresh = await browser.createBrowserContext();
      await playWholeLevel(fresh, url, log);
      await fresh.close();
    }

    // The offline reload's failed network requests are the server being away, not the page's fault.
    const errors = log.filter((l) => (l.startsWith('page error') || l.startsWith('error')) && !/ERR_CONNECTION_REFUSED|Failed to load resource/.test(l));
    if (errors.length) fail('the page reported errors:\n' + errors.join('\n'));
  } catch (e) {
    reportFailure(e, log);
  } finally {
    await closeAll(browser, server, profile);
  }
  if (!process.exitCode) {
    try {
      await checkHttps(scratch);
    } catch (e) {
      console.error('web smoke: FAILED: ' + e.message);
      process.exitCode = 1;
    }
  }
  rmSync(scratch, { recursive: true, force: true });
  for (const m of missed) console.error('web smoke: FAILED: ' + m);
  if (missed.length) process.exitCode = 1;
  if (!process.exitCode) console.log('web smoke: passed');
}

// Opens the settings panel as a keyboard player does (Escape; a finger taps the gear), waits for the
// page's save buttons beside it, and presses one.
async function openSaveTools(page) {
  await page.bringToFront();
  await page.keyboard.press('Escape');
  await waitFor(page, 'the save buttons beside the settings panel',
    () => !document.getElementById('savetools').hidden, 10000);
}

async function closeSaveTools(page) {
  await page.keyboard.press('Escape');
  await waitFor(page, 'the settings panel to close', () => document.getElementById('savetools').hidden, 10000);
}

async function exportSaveAsPlayer(page, folder) {
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await openSaveTools(page);
  await shot(page, 'web-settings-save.png');
  await page.click('#export-save');
  const started = Date.now();
  let file = null;
  while (!file && Date.now() - started < 10000) {
    await new Promise((r) => setTimeout(r, 100));
    file = readdirSync(folder).find((f) => /^legion-rush-save-.*\.json$/.test(f));
  }
  if (!file) fail('Export save downloaded no file');
  await closeSaveTools(page);
  return join(folder, file);
}

// Chooses `file` with "Import save"; resolves with the message the page showed.
async function importAsPlayer(page, file, { restarts = false } = {}) {
  await openSaveTools(page);
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), page.click('#import-save')]);
  if (restarts) {
    // An accepted save restarts the page at once: its message may be gone before anyone reads it.
    await Promise.all([page.waitForNavigation({ timeout: 30000 }), chooser.accept([file])]);
    return null;
  }
  await chooser.accept([file]);
  const message = await waitFor(page, 'the import to answer', () => document.getElementById('savemsg').textContent, 10000);
  return message.jsonValue();
}

async function checkImport(browser, url, log, exported, exportedSave, scratch) {
  const fresh = await browser.createBrowserContext();
  try {
    let page = await openGame(fresh, url, log);
    const before = await state(page);
    if (JSON.stringify(before.LevelData) === JSON.stringify(exportedSave.levelData))
      fail('the fresh profile already has the exported level, so the import would prove nothing');
    // A damaged copy (a digit changed) and a foreign file are refused, and the save stays.
    const damaged = join(scratch, 'damaged-save.json');
    writeFileSync(damaged, readFileSync(exported, 'utf8').replace(/"diamontVal": (\d+)/, '"diamontVal": 9$1'));
    for (const [what, file, expected] of [['a damaged save', damaged, 'damaged'],
      ['a picture', join(root, 'build', 'web', 'site', 'icon-192.png'), 'not a Legion Rush save']]) {
      const said = await importAsPlayer(page, file);
      await shot(page, `web-import-refused-${what.split(' ').pop()}.png`);
      if (!said.includes('not imported') || !said.includes(expected)) fail(`importing ${what} said: ${said}`);
      await closeSaveTools(page);
      const now = await state(page);
      for (const key of ['PlayerData', 'LevelData']) {
        if (JSON.stringify(now[key]) !== JSON.stringify(before[key])) fail(`importing ${what} changed ${key}`);
      }
      console.log(`web smoke: ${what} was refused ("${said.split(':').pop().trim()}"), the save kept`);
    }
    // The exported file: the page restarts on it.
    await importAsPlayer(page, exported, { restarts: true });
    await waitFor(page, 'the game to restart on the imported save',
      () => window.legionRush && window.legionRush.ready && window.legionRush.state().frame > 20, 90000);
    await shot(page, 'web-import-done.png');
    const after = await state(page);
    if (after.LevelData.level !== exportedSave.levelData.level || after.LevelData.realLevel !== exportedSave.levelData.realLevel ||
        Math.abs(after.PlayerData.moneyVal - exportedSave.playerData.moneyVal) > 1e-3)
      fail(`the imported save shows level ${JSON.stringify(after.LevelData)} and money ${after.PlayerData.moneyVal}, ` +
        `not the exported ${JSON.stringify(exportedSave.levelData)} and ${exportedSave.playerData.moneyVal}`);
    console.log('web smoke: the exported save imported into a fresh profile, which restarted on it: ' +
      `level ${after.LevelData.realLevel + 1}, money ${after.PlayerData.moneyVal}, as exported`);
    await page.close();
  } finally {
    await fresh.close();
  }
}

// The page's own work per frame through a whole level (run, merge, attack, end platform, panels) on a
// slow phone: 540x960 at a pixel ratio of 2, the CPU throttled four times.
async function throttledLevel(browser, url, log) {
  const fresh = await browser.createBrowserContext();
  try {
    let cdp = null;
    const page = await openGame(fresh, url + AUTOPLAY_QUERY, log, {
      scale: 2,
      before: async (p) => {
        cdp = await p.createCDPSession();
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      },
    });
    if (cpuProfile) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 1000 });
      await cdp.send('Profiler.start');
    }
    await page.evaluate(() => window.legionRush.resetFrameTimes());
    const started = Date.now();
    // Asked once a second: each question dumps the game's state on the page's own thread.
    await page.waitForFunction(() => window.legionRush.quit || window.legionRush.levelEnd(),
      { timeout: LEVEL_LIMIT_S * 1000, polling: 1000 }).catch(() => fail(`the throttled level did not end within ${LEVEL_LIMIT_S} s`));
    const end = await page.evaluate(() => window.legionRush.quit ? 'quit' : window.legionRush.levelEnd());
    const f = frameReport(await page.evaluate(() => window.legionRush.frameTimes()));
    if (cpuProfile) {
      const { profile } = await cdp.send('Profiler.stop');
      writeFileSync(cpuProfile, JSON.stringify(profile));
      console.log(`web smoke: the throttled level's CPU profile is in ${cpuProfile}`);
    }
    console.log(`web smoke: CPU throttled 4x, 540x960 at pixel ratio 2, a whole level (${end}, ` +
      `${((Date.now() - started) / 1000).toFixed(0)} s): the page's own work per frame: mean ${f.mean.toFixed(2)} ms, ` +
      `95th percentile ${f.p95.toFixed(2)} ms, worst ${f.max.toFixed(2)} ms over ${f.count} frames`);
    if (end === 'failed') fail('the throttled level ended on the failure panel');
    // Software WebGL draws on the same cores as the page's own work, so on a machine busier than it
    // has cores the figure says more about the machine than the game: checked only below that.
    const load = loadavg()[0], cores = cpus().length;
    if (!(f.p95 < 8)) {
      const what = `throttled, the 95th percentile of the page's own work per frame is ${f.p95.toFixed(2)} ms, not under 8 ms`;
      if (load < cores) missed.push(`${what} (load ${load.toFixed(1)} on ${cores} cores)`);
      else slow(`${what}; not checked: the machine's load is ${load.toFixed(1)} on ${cores} cores`);
    }
    await page.close();
  } finally {
    await fresh.close();
  }
}

// The store's file (platform/web/PrefsFile.h): its keys and texts, without the checks the game makes.
function prefsValues(bytes) {
  const text = bytes.toString('latin1');
  const values = [];
  let at = text.indexOf('\n') + 1;
  while (!text.startsWith('end ', at)) {
    const m = /^(\d+) (\d+)\n/.exec(text.slice(at, at + 40));
    if (!m) fail('the preference file is not as the game writes it');
    at += m[0].length;
    const key = bytes.subarray(at, at + Number(m[1]));
    const value = bytes.subarray(at + Number(m[1]) + 1, at + Number(m[1]) + 1 + Number(m[2]));
    values.push([key.toString('utf8'), value.toString('utf8')]);
    at += Number(m[1]) + Number(m[2]) + 2;
  }
  return values;
}

// A browser that played an earlier build keeps its save in prefs.sqlite (SQLite, rollback journal):
// that store is read once into the new one, with the same level and money, and left as it was.
async function checkOlderStore(browser, url, log, exportedSave, scratch) {
  let page = await openGame(browser, url, log);
  const kept = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/persistent/prefs.store'))));
  await page.close();
  const older = join(scratch, 'prefs.sqlite');
  const made = spawnSync('/usr/bin/python3', ['-c', `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("PRAGMA journal_mode=DELETE")
db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")
db.executemany("INSERT INTO prefs VALUES (?, ?)", json.load(sys.stdin))
db.commit()
`, older], { input: JSON.stringify(prefsValues(kept)) });
  if (made.status !== 0) fail('could not make an SQLite store: ' + made.stderr);
  const fresh = await browser.createBrowserContext();
  try {
    page = await openGame(fresh, url, log);
    // As an earlier build left it: prefs.sqlite alone. The page must not save over it on leaving.
    await page.evaluate((bytes) => {
      window.legionRush.ready = false;
      FS.unlink('/persistent/prefs.store');
      FS.writeFile('/persistent/prefs.sqlite', new Uint8Array(bytes));
      window.legionRush.persistSaves();
    }, Array.from(readFileSync(older)));
    await waitFor(page, 'the older store to reach IndexedDB', () => !window.legionRush.savesPending(), 10000);
    const logFrom = log.length;
    await page.reload();
    await waitFor(page, 'the game to start on the older store',
      () => window.legionRush && window.legionRush.ready && window.legionRush.state().frame > 20, 90000);
    const after = await state(page);
    const files = await page.evaluate(() => ({
      store: FS.analyzePath('/persistent/prefs.store').exists,
      older: FS.analyzePath('/persistent/prefs.sqlite').exists && FS.readFile('/persistent/prefs.sqlite').length,
    }));
    if (after.LevelData.realLevel !== exportedSave.levelData.realLevel ||
        Math.abs(after.PlayerData.moneyVal - exportedSave.playerData.moneyVal) > 1e-3)
      fail(`after the older store the game shows level ${after.LevelData.realLevel + 1} and money ${after.PlayerData.moneyVal}, ` +
        `not level ${exportedSave.levelData.realLevel + 1} and money ${exportedSave.playerData.moneyVal}:\n  ` + log.slice(logFrom).join('\n  '));
    if (!files.store) fail('the older store was not taken into prefs.store');
    if (files.older !== readFileSync(older).length) fail('the older store was not left as it was');
    console.log(`web smoke: a save an earlier build kept in prefs.sqlite was taken (level ${after.LevelData.realLevel + 1}, ` +
      `money ${after.PlayerData.moneyVal}), the file left as it was`);
    await page.close();
  } finally {
    await fresh.close();
  }
}

// Slow 4G as the usual audits take it: 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trips.
const MOBILE_NETWORK = { latency: 150, download: 1.6e6 / 8, upload: 750e3 / 8 };
// The first visit's first frame must show within 3 s. The bytes before it are the same at every
// run; what moves is the machine's load (compiling, starting the game), so the median of three
// first visits, each in a fresh profile, is what is checked.
const FIRST_FRAME_LIMIT_MS = 3000;
const FIRST_VISITS = 3;
// A frame a player would see stutter, not a page that stops while a download finishes.
const TAP_STALL_LIMIT_MS = 500;

async function slowNetworkStart(browser, url, log) {
  const firsts = [];
  for (let run = 0; run < FIRST_VISITS; ++run) {
    const fresh = await browser.createBrowserContext();
    try {
      // The repeat visit once, after the first of them has kept the game.
      for (const visit of run === 0 ? ['first', 'repeat'] : ['first']) {
        const page = await fresh.newPage();
        await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
        page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
        await page.emulateNetworkConditions(MOBILE_NETWORK);
        await page.goto(url, { timeout: 120000 });
        await waitFor(page, `the ${visit} visit's first game frame`, () => window.legionRush && window.legionRush.firstFrameMs !== null, 120000);
        // A player who taps the moment the game shows, before the rest of the module is in: the run
        // must start without the page stalling for the rest's download.
        let tapStall = null;
        if (visit === 'first' && run === 0) {
          await page.evaluate(() => {
            window.__gaps = { last: performance.now(), most: 0 };
            const tick = () => {
              const now = performance.now();
              window.__gaps.most = Math.max(window.__gaps.most, now - window.__gaps.last);
              window.__gaps.last = now;
              if (window.legionRush.rest !== 'ready' && window.legionRush.rest !== 'none') requestAnimationFrame(tick);
            };
            requestAnimationFrame(tick);
          });
          await page.touchscreen.tap(WIDTH / 2, HEIGHT * 0.7);
        }
        // The rest of the module comes after the first frame; the game is whole once it is in.
        await waitFor(page, `the rest of the game on the ${visit} visit`,
          () => window.legionRush.rest === 'ready' || window.legionRush.rest === 'none', 120000);
        const t = await page.evaluate(() => ({
          paint: (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime,
          game: window.legionRush.firstFrameMs,
          rest: window.legionRush.restMs,
        }));
        if (visit === 'first') firsts.push(t.game);
        if (visit === 'first' && run === 0) {
          tapStall = await page.evaluate(() => window.__gaps.most);
          const running = await page.evaluate(() => !!window.legionRush.state().player.running);
          if (!running) missed.push('a tap at the first frame, before the rest of the game was in, did not start the run');
          console.log(`web smoke: 1.6 Mbit/s, 150 ms: a tap at the first frame: the longest pause between frames until ` +
            `the rest of the game was in, ${tapStall.toFixed(0)} ms`);
          if (tapStall > TAP_STALL_LIMIT_MS)
            missed.push(`a tap at the first frame stalled the page ${tapStall.toFixed(0)} ms while the rest of the game came`);
        }
        const rest = t.rest === null ? '' : `, the rest of the game at ${(t.rest / 1000).toFixed(2)} s`;
        console.log(`web smoke: 1.6 Mbit/s, 150 ms: ${visit} visit: the loading screen shows at ${(t.paint / 1000).toFixed(2)} s, ` +
          `the game's first frame at ${(t.game / 1000).toFixed(2)} s${rest}`);
        if (visit === 'repeat' && !(t.game < FIRST_FRAME_LIMIT_MS))
          missed.push(`a repeat visit showed the game's first frame at ${t.game.toFixed(0)} ms, not within 3 s`);
        if (visit === 'first' && run === 0) {
          await waitFor(page, 'the service worker', () => window.legionRush.offline === 'ready', 120000);
          await page.evaluate(() => window.legionRush.persistSaves());
        }
        await page.close();
      }
    } finally {
      await fresh.close();
    }
  }
  const median = [...firsts].sort((a, b) => a - b)[Math.floor(firsts.length / 2)];
  console.log(`web smoke: 1.6 Mbit/s, 150 ms: the first visit's first frame, median of ${firsts.length}: ${(median / 1000).toFixed(2)} s (target: within 3 s)`);
  if (!(median < FIRST_FRAME_LIMIT_MS))
    missed.push(`on a first visit the game's first frame showed at ${(median / 1000).toFixed(2)} s (median of ${firsts.length}), not within 3 s`);
}

// A copy of the site plays and is kept; then a "new build" of it is served (another page and worker).
// The page, still on the old build, says an update is ready; "Restart now" starts the new build from
// its own cache, and the old cache is gone.
async function checkUpdate(browser, log, scratch) {
  const site = join(scratch, 'site');
  cpSync(join(root, 'build', 'web', 'site'), site, { recursive: true });
  const { server: copy, url: copyUrl } = await startServer(0, ['--dir', site]);
  const fresh = await browser.createBrowserContext();
  try {
    const page = await openGame(fresh, copyUrl, log);
    await waitFor(page, 'the first build to be kept',
      () => window.legionRush.offline === 'ready' && navigator.serviceWorker.controller, 90000);
    const keys = () => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('legion-rush-')));
    const [first] = await keys();
    const worker = readFileSync(join(site, 'sw.js'), 'utf8');
    if (!/const BUILD = "[0-9a-f]+";/.test(worker)) fail('sw.js names no build');
    writeFileSync(join(site, 'sw.js'), worker.replace(/const BUILD = "([0-9a-f]+)";/, 'const BUILD = "$1next";'));
    writeFileSync(join(site, 'index.html'), readFileSync(join(site, 'index.html'), 'utf8') + '<!-- the next build -->\n');
    await page.reload();
    await waitFor(page, 'the page to say an update is ready',
      () => window.legionRush.offline === 'update-ready' && !document.getElementById('update').hidden, 90000);
    const pageText = () => page.evaluate(() => new XMLSerializer().serializeToString(document));
    if ((await pageText()).includes('the next build'))
      fail('the old build\'s page came with the new build\'s page text: a mix of builds');
    await shot(page, 'web-update-ready.png');
    await Promise.all([page.waitForNavigation({ timeout: 30000 }), page.click('#update-now')]);
    await waitFor(page, 'the new build to start', () => window.legionRush && window.legionRush.ready, 90000);
    const html = await pageText();
    const after = await keys();
    console.log(`web smoke: an update was offered and taken: cache ${first} -> ${after.join(', ')}`);
    if (!html.includes('the next build')) fail('after "Restart now" the page is still the old build');
    if (after.length !== 1 || after[0] !== first + 'next') fail(`after the update the kept caches are ${JSON.stringify(after)}`);
    await page.close();
  } finally {
    await fresh.close();
    await stopServer(copy);
  }
}

// scripts/web-serve --https on 127.0.0.1: with the certificate it prints trusted, the page is installable
// and a service worker runs.
async function checkHttps(scratch) {
  const tlsDir = join(scratch, 'tls');
  const { server, url, printed } = await startServer(0, ['--https', '--tls-dir', tlsDir]);
  const profile = mkdtempSync(join(tmpdir(), 'legion-rush-chromium-'));
  let browser = null;
  try {
    const spki = /--ignore-certificate-errors-spki-list=(\S+)/.exec(printed());
    if (!spki) fail('web-serve --https printed no certificate to trust:\n' + printed());
    if (!existsSync(join(tlsDir, 'legion-rush-local-ca.crt'))) fail('web-serve --https made no authority certificate for phones');
    browser = await launch(profile, [`--ignore-certificate-errors-spki-list=${spki[1]}`]);
    const log = [];
    const page = await openGame(browser, url, log);
    await waitFor(page, 'the service worker over https',
      () => window.legionRush.offline === 'ready' && navigator.serviceWorker.controller, 90000);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const running = await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).active.state);
    console.log(`web smoke: over ${url} with the printed certificate trusted: installability errors ` +
      `${JSON.stringify(installabilityErrors)}, service worker ${running}`);
    if (installabilityErrors.length) fail('the page is not installable over https: ' + JSON.stringify(installabilityErrors));
    if (running !== 'activated') fail(`the service worker is ${running}, not running`);
  } finally {
    if (browser) await browser.close();
    await stopServer(server);
    rmSync(profile, { recursive: true, force: true });
  }
}

// A path through the first level for the formation's leader, (z, x) points in track order: it picks
// up every free stack and takes the raising gates. The desktop scenario tests
// steer the same path (tests/support/SteeringFinger.h).
const FIRST_LEVEL_PATH = [
  [0, 0], [7, 0], [9.5, 0.9], [11, 0.9], [12.5, -0.9], [14, -1.1], [22, -1.1], [23.5, -1.2],
  [25, -0.5], [26, -0.4], [28, 1.1], [34, 1.1], [36, 1.2], [37.5, 0.4], [39, 0.4], [41.5, -1.1],
  [47, -1.1], [49, -1.0], [50.5, 0], [52, 0], [54.5, 1.1], [60, 1.1], [64, 0],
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
async function playWholeLevel(browser, url, log, label = '') {
  const logFrom = log.length;
  const page = await openGame(browser, url + (fixedPath ? '?seed=3' : AUTOPLAY_QUERY), log);
  const said = log.slice(logFrom);
  const autoplay = said.some((l) => /options from the page address:.* --autoplay/.test(l));
  const before = await state(page);
  if (before.LevelData && before.LevelData.level !== 0)
    fail(`the play-level run expected the first level, but the save is on level ${before.LevelData.level}`);
  console.log(`web smoke: playing level ${before.LevelData ? before.LevelData.level : '?'}${label ? ' ' + label : ''} ` +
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
