// The one record of screen state, and the small accessors every screen uses.

function readKey(key, fallback) {
  try {
    return globalThis.localStorage?.getItem(key) || fallback;
  } catch {
    return fallback;
  }
}

export const UI = {
  view: 'work',
  ws: null,
  date: null,
  selWs: new Set(),
  wsFilter: readKey('blsync.wsFilter', 'all'),
  workers: null,
  newSheet: false,
  dueSel: new Set(),
  dueOpen: new Set(),
  paid: new Map(),
  drawer: null,
  dh: null,
  q: '',
  debtRound: readKey('blsync.debtRound', 'all'),
  users: null,
  usersErr: '',
  modal: null,
  authMode: 'login',
  choose: null,
  loginErr: '',
  signupOpen: false,
  showServer: false,
  lastKey: '',
};

export const me = () => globalThis.BL?.S?.session ?? null;
export const isAdmin = () => me()?.role === 'admin';

export function isoDate(d) {
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

export const workDate = () => UI.date || isoDate(new Date());
export const dataReady = () => Boolean(globalThis.BL?.S?.lastSync);
