// The offline cache of the client's own files, for the page the server hosts.
// Network first, so a new version shows as soon as there is signal; the copy
// is only for starting with none. Data never goes here (it lives in the local
// database); server requests pass untouched.

export const CACHE = 'blsync-shell-v101';
export const SHELL = [
  '/',
  '/index.html',
  '/style.css',
  '/extra.css',
  '/config.js',
  '/theme.js',
  '/i18n-data.js',
  '/i18n.js',
  '/duerules.js',
  '/bldata.js',
  '/forms.js',
  '/admin.js',
  '/app.js',
  '/icon.svg',
  '/icon-192.png',
  '/icon-512.png',
  '/logo-mark.png',
  '/wordmark.png',
  '/manifest.webmanifest',
];
const ON_SHELL = new Set(SHELL);

export function installShellCache(scope) {
  scope.addEventListener('install', (event) => {
    event.waitUntil(
      scope.caches
        .open(CACHE)
        .then((cache) => cache.addAll(SHELL))
        .then(() => scope.skipWaiting()),
    );
  });

  scope.addEventListener('activate', (event) => {
    event.waitUntil(
      scope.caches
        .keys()
        .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => scope.caches.delete(n))))
        .then(() => scope.clients.claim()),
    );
  });

  scope.addEventListener('fetch', (event) => {
    const req = event.request;
    if (req.method !== 'GET') return;
    const url = new URL(req.url);
    const navigation = req.mode === 'navigate';
    const own = url.origin === scope.location.origin && ON_SHELL.has(url.pathname);
    if (!navigation && !own) return;
    const key = navigation || url.pathname === '/index.html' ? '/' : req;
    event.respondWith(networkFirst(scope, event, req, key));
  });
}

async function networkFirst(scope, event, req, key) {
  const cache = await scope.caches.open(CACHE);
  try {
    const res = await scope.fetch(req);
    if (res.ok) event.waitUntil(cache.put(key, res.clone()).catch(() => {}));
    return res;
  } catch (err) {
    const hit = (await cache.match(req)) || (await cache.match('/'));
    if (hit) return hit;
    throw err;
  }
}
