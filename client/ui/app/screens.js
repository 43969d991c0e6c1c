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
import { peopleScreen } from './people/index.js';
import { scheduleScreen } from './schedule/index.js';
import { searchScreen } from './search/index.js';
import { tickingPart } from './ticking/index.js';

const unbuilt = (view, label, icon, more = {}) => ({ name: view, view, label, roles: ADMINS, icon: lineIcon(icon), ...more });

export const SCREENS = [
  signInScreen,
  'areas',
  scheduleScreen,
  debtsScreen,
  searchScreen,
  peopleScreen,
  unbuilt('settings', () => T('Settings'), '<circle cx="12" cy="12" r="3"/><path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z"/>', { key: '5', phone: false }),
  tickingPart,
  paymentsPart,
  drawerOverlay,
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
