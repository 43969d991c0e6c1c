// A choice remembered on this device, or on this device for one person of one
// company. Storage may be missing or refuse (private windows): the choice then
// holds for this page only.

function personKey(name) {
  const s = globalThis.BL?.S?.session;
  return s ? `blsync.${name}:${s.tenant_id}:${s.user_id}` : null;
}

// `per` is 'device' or 'person'. Answers null when nothing is stored (or,
// per person, while nobody is signed in).
export function rememberedChoice(name, per = 'device') {
  const key = () => (per === 'person' ? personKey(name) : `blsync.${name}`);
  return {
    key,
    get() {
      const k = key();
      try {
        return k ? globalThis.localStorage?.getItem(k) ?? null : null;
      } catch {
        return null;
      }
    },
    // null forgets the choice
    set(value) {
      const k = key();
      try {
        if (!k) return;
        if (value === null) globalThis.localStorage?.removeItem(k);
        else globalThis.localStorage?.setItem(k, String(value));
      } catch {
        // memory stays authoritative for the run
      }
    },
  };
}
