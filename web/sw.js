// Legion Rush's service worker: keeps one build of the game in the browser, so that it starts and
// plays with no network at all once it has been opened.
//
// - Each build has a cache of its own, named after the build; scripts/web-build fills in BUILD and
//   FILES (every file the game needs, the big ones under names that carry their content's hash).
// - Installing fetches every file of the build before the build counts as kept: a half-fetched build
//   is never used. Files without a hash in their names are checked with the server, so a stale copy
//   cannot slip in, and the page fetched must name this build's files.
// - Pages are answered from the cache of the build that controls them, never from another build's,
//   so old and new files are never mixed. The network answers only what the build does not hold.
// - A new build waits until the page says the player chose to restart (the page shows "Update
//   ready"), or until every page of the game is closed; once active it deletes every older cache.
'use strict';

const BUILD = '__BUILD__';
const FILES = __FILES__;
const CACHE = 'legion-rush-' + BUILD;
const PREFIX = 'legion-rush-';

// Files named after their content are the same wherever they come from, so the browser's HTTP cache
// (just filled by the page's own first download) serves them; the rest are asked of the server.
const HASHED = /\.[0-9a-f]{16}\.[a-z]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      const responses = await Promise.all(FILES.map(async (f) => {
        const response = await fetch(new Request(f, { cache: HASHED.test(f) ? 'default' : 'no-cache' }));
        if (!response.ok) throw new Error(`${f}: ${response.status}`);
        return [f, response];
      }));
      // The page must be the one this worker's files belong to: a build served in between would
      // otherwise pair a new page with old files.
      const page = await responses.find(([f]) => f === 'index.html')[1].clone().text();
      for (const f of FILES) {
        if (HASHED.test(f) && !page.includes(f)) throw new Error(`index.html is of another build (no ${f})`);
      }
      await Promise.all(responses.map(([f, response]) => cache.put(f, response)));
    } catch (e) {
      // Leave nothing half-filled behind: the next visit starts the install afresh.
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'update-now') self.skipWaiting();
  else if (event.data === 'build' && event.source) event.source.postMessage({ build: BUILD });
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself, whatever options its address carries (?autoplay&seed=3).
    const hit = request.mode === 'navigate'
      ? await cache.match('index.html')
      : await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
