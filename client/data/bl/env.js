// The platform the data layer runs on, gathered in one record so that tests
// can run the same code against doubles (fake-indexeddb, a scripted fetch,
// manual timers) and so that two instances can share one device's storage.

export function browserEnv() {
  const g = globalThis;
  return {
    fetch: (...args) => g.fetch(...args),
    storage: pageStorage(),
    indexedDB: g.indexedDB || null,
    config: () => g.BL_CONFIG || {},
    location: g.location || null,
    shell: () => g.RezevoShell || null,
    userAgent: (g.navigator && g.navigator.userAgent) || '',
    crypto: g.crypto || null,
    persist: () => g.navigator?.storage?.persist?.(),
    events: g.addEventListener ? g : null, // "online" / "offline"
    document: g.document || null, // "visibilitychange"
    now: () => Date.now(),
    setTimeout: (fn, ms) => g.setTimeout(fn, ms),
    clearTimeout: (t) => g.clearTimeout(t),
    setInterval: (fn, ms) => g.setInterval(fn, ms),
    log: g.console,
  };
}

// Some browsers throw on merely touching localStorage when storage is blocked.
function pageStorage() {
  try {
    return globalThis.localStorage || null;
  } catch {
    return null;
  }
}
