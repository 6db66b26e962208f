// Records which functions of the game's module run until the first frame, while the start screen
// waits for its tap, and in the run that follows it, for scripts/web-build to split the module along
// (binaryen's wasm-split): those functions are downloaded before the first frame, the rest after it.
// The run is there for the frame's sake, not the first frame's: its code called from one part into
// the other cost the throttled level 10 to 40 % more work per frame, and it is small.
//
//   node start-profile.mjs SITE PROFILE [--seconds S]
//     SITE     a site folder whose legion-rush.wasm is the link's instrumented copy
//     PROFILE  where to write the profiles (wasm-split's format), as PROFILE.first and PROFILE.again
//     --seconds  how long the start screen runs after its first frame (default 6)
//     --run-seconds  how long a finger then steers the run (default 18: the run up to the merge
//                table; the table and the fight too, 45 s, would add 40 KB before the first frame)
//
// The page runs as web/test/smoke.mjs opens it (a 540x960 touch phone in headless Chromium): once in
// a fresh profile, as on a first visit (no save: the new-game values), and once reloaded, with the
// save the first visit wrote (read and checked at start); then a tap starts the run and a finger
// steers it, as a player does (the game's own autoplay would bring the bot's code along).
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const [site, out] = process.argv.slice(2, 4).map((p) => p && resolve(p));
const secondsAt = process.argv.indexOf('--seconds');
const seconds = secondsAt >= 0 ? Number(process.argv[secondsAt + 1]) : 6;
const runAt = process.argv.indexOf('--run-seconds');
const runSeconds = runAt >= 0 ? Number(process.argv[runAt + 1]) : 18;
if (!site || !out || !(seconds >= 0) || !(runSeconds >= 0)) {
  console.error('usage: node start-profile.mjs SITE PROFILE [--seconds S] [--run-seconds S]');
  process.exit(2);
}
const chromium = [process.env.LR_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => p && existsSync(p));
if (!chromium) {
  console.error('start-profile: no Chromium found (scripts/install-deps installs it, or set LR_CHROMIUM)');
  process.exit(1);
}

const server = spawn(join(root, 'scripts', 'web-serve'), ['--port', '0', '--bind', '127.0.0.1', '--dir', site], {
  env: { ...process.env, LR_WEB_SERVE_QUIET: '1' },
  stdio: ['ignore', 'pipe', 'inherit'],
});
const url = await new Promise((ok, bad) => {
  let said = '';
  server.stdout.on('data', (d) => {
    said += d;
    const m = /http:\/\/localhost:(\d+)\//.exec(said);
    if (m && said.includes('Ctrl+C')) ok(`http://127.0.0.1:${m[1]}/`);
  });
  server.on('exit', (code) => bad(new Error(`web-serve stopped (exit ${code}): ${said}`)));
});
const profileDir = mkdtempSync(join(tmpdir(), 'legion-rush-profile-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  userDataDir: profileDir,
  headless: true,
  args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=540,960'],
});
try {
  const page = await browser.newPage();
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  page.on('pageerror', (e) => said.push(String(e)));
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  for (const visit of ['first', 'again']) {
    if (visit === 'first') await page.goto(url);
    else await page.reload();
    try {
      await page.waitForFunction(() => window.legionRush && window.legionRush.firstFrameMs !== null, { timeout: 120000, polling: 100 });
    } catch {
      throw new Error('the instrumented game drew no frame; the page said:\n  ' + said.slice(-20).join('\n  '));
    }
    await new Promise((ok) => setTimeout(ok, seconds * 1000));
    if (visit === 'again') await steerRun(page, runSeconds);
    writeFileSync(`${out}.${visit}`, await profileOf(page));
    if (visit === 'first') {
      await page.evaluate(() => window.legionRush.persistSaves());
      await page.waitForFunction(() => !window.legionRush.savesPending() && FS.analyzePath('/persistent/prefs.store').exists,
        { timeout: 30000, polling: 100 });
    }
  }
} catch (e) {
  console.error('start-profile: ' + e.message);
  process.exitCode = 1;
} finally {
  await browser.close();
  server.kill();
  rmSync(profileDir, { recursive: true, force: true });
}

// A tap to start, then a finger swept from side to side.
async function steerRun(page, runSeconds) {
  await page.touchscreen.tap(270, 670);
  const until = Date.now() + runSeconds * 1000;
  for (let sweep = 0; Date.now() < until; ++sweep) {
    const [from, to] = sweep % 2 ? [400, 140] : [140, 400];
    await page.touchscreen.touchStart(from, 670);
    for (let i = 1; i <= 20; ++i) {
      await page.touchscreen.touchMove(from + ((to - from) * i) / 20, 670);
      await new Promise((ok) => setTimeout(ok, 25));
    }
    await page.touchscreen.touchEnd();
  }
}

async function profileOf(page) {
  const bytes = await page.evaluate(() => {
    const write = Module.asm.__write_profile;
    if (!write) return null;
    const size = write(0, 0);
    const at = Module._malloc(size);
    const written = write(at, size);
    const copy = Array.from(HEAPU8.subarray(at, at + written));
    Module._free(at);
    return copy;
  });
  if (!bytes) throw new Error("the page's module is not the instrumented one (it has no __write_profile)");
  return Buffer.from(bytes);
}
