// The offline shell cache's service worker (script module `sw`).

import { installShellCache } from './shell-cache.js';

// Only as a service worker; loaded any other way it does nothing.
if (typeof globalThis.skipWaiting === 'function' && globalThis.caches) {
  installShellCache(globalThis);
}
