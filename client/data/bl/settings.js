// Per-device key-value settings ("blsync." keys). Reads of unreadable storage
// give nothing and failed writes are ignored: memory stays authoritative.

export function makeSettings(storage) {
  return {
    get(key) {
      try {
        return storage ? storage.getItem(key) : null;
      } catch {
        return null;
      }
    },
    set(key, value) {
      try {
        if (!storage) return false;
        storage.setItem(key, value);
        return true;
      } catch {
        return false;
      }
    },
    remove(key) {
      try {
        if (storage) storage.removeItem(key);
      } catch {
        // nothing to do: a stale key is harmless
      }
    },
  };
}
