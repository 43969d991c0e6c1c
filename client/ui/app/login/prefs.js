// Sign-in details remembered on this device.

const KEYS = { company: 'blsync.company', remember: 'blsync.remember', email: 'blsync.email' };

function get(key) {
  try {
    return globalThis.localStorage?.getItem(key) ?? '';
  } catch {
    return '';
  }
}

function set(key, value) {
  try {
    if (value === null) globalThis.localStorage?.removeItem(key);
    else globalThis.localStorage?.setItem(key, value);
  } catch {
    /* remembered for this page only */
  }
}

export const lastCompany = () => get(KEYS.company);
export const remembering = () => get(KEYS.remember) === '1';
export const rememberedEmail = () => (remembering() ? get(KEYS.email) : '');

export function saveCompany(name) {
  const v = String(name ?? '').trim();
  if (v) set(KEYS.company, v);
}

export function saveRemember(on, email) {
  set(KEYS.remember, on ? '1' : null);
  set(KEYS.email, on ? String(email ?? '').trim() : null);
}
