// The list of screens, in toolbar order. A screen is its folder plus one line
// here; a name in quotes is a screen that `Forms` or `Admin` hands over.

import { drawerOverlay } from './customer/index.js';
import { debtsScreen } from './debts/index.js';
import { signInScreen } from './login/index.js';
import { paymentsPart } from './payments/index.js';
import { peopleScreen } from './people/index.js';
import { reportsScreen } from './reports/index.js';
import { scheduleScreen } from './schedule/index.js';
import { searchScreen } from './search/index.js';
import { tickingPart } from './ticking/index.js';

export const SCREENS = [
  signInScreen,
  'areas',
  scheduleScreen,
  debtsScreen,
  searchScreen,
  reportsScreen,
  peopleScreen,
  'settings',
  'backup',
  'notices',
  'spreadsheet',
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
