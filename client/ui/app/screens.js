// The list of screens, in toolbar order. A screen is its folder plus one line
// here; a name in quotes is a screen that `Forms` or `Admin` hands over.
// `unbuilt` keeps a section's place (and its "not available" panel) until its
// folder exists.

import { lineIcon } from './frame/icons.js';
import { ADMINS } from './frame/registry.js';
import { drawerOverlay } from './customer/index.js';
import { debtsScreen } from './debts/index.js';
import { signInScreen } from './login/index.js';
import { paymentsPart } from './payments/index.js';
import { scheduleScreen } from './schedule/index.js';
import { searchScreen } from './search/index.js';
import { tickingPart } from './ticking/index.js';

const unbuilt = (view, label, icon) => ({ name: view, view, label, roles: ADMINS, icon: lineIcon(icon) });

export const SCREENS = [
  signInScreen,
  'areas',
  scheduleScreen,
  debtsScreen,
  searchScreen,
  unbuilt('users', () => T('People'), '<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20a6.5 6.5 0 0 1 13 0"/><path d="M16 4.5a3.5 3.5 0 0 1 0 7M18 14.5a6.5 6.5 0 0 1 3.5 5.5"/>'),
  'settings',
  tickingPart,
  paymentsPart,
  drawerOverlay,
  'guide',
  'print',
  'forms',
];

// The list with the handed-over screens put in their places; every one handed
// over must have a place.
export function resolveScreens(handed) {
  const byName = new Map(handed.map((s) => [s.name, s]));
  const list = SCREENS.map((s) => {
    if (typeof s !== 'string') return s;
    if (!byName.has(s)) throw new Error(`screen ${s} was not handed over`);
    return byName.get(s);
  });
  const placed = new Set(SCREENS.filter((s) => typeof s === 'string'));
  const left = handed.filter((s) => !placed.has(s.name)).map((s) => s.name);
  if (left.length) throw new Error(`screens without a place in the list: ${left.join(', ')}`);
  return list;
}
