// How soon a date is due, by calendar week (Monday to Sunday), and the legend
// of the five due colours.

import { esc } from '../frame/esc.js';
import { isoDate } from '../frame/state.js';
import { dayParts } from './dates.js';

export const DUE_CLASSES = ['over', 'today', 'week', 'next', 'later'];

export const dueLegendWords = () => ({
  over: T('Overdue'),
  today: T('Due today'),
  week: T('Due this week'),
  next: T('Due next week'),
  later: T('Not due yet'),
});

const ISO_DAY = /^\d{4}-\d{2}-\d{2}/;

function addDays(iso, days) {
  const [y, m, d] = dayParts(iso);
  return isoDate(new Date(y, m - 1, d + days));
}

// The week's edges are worked out once per day: classing thousands of rows
// then costs three string comparisons each.
let edges = { today: '' };
function edgesOf(today) {
  if (edges.today !== today) {
    const [y, m, d] = dayParts(today);
    const weekday = new Date(y, m - 1, d).getDay();
    const sunday = addDays(today, 6 - ((weekday + 6) % 7));
    edges = { today, sunday, nextSunday: addDays(sunday, 7) };
  }
  return edges;
}

// `today` (YYYY-MM-DD) defaults to this device's local date.
export function dueClass(iso, today = isoDate(new Date())) {
  if (!iso || !ISO_DAY.test(iso)) return 'later';
  const day = iso.slice(0, 10);
  const e = edgesOf(today);
  if (day < e.today) return 'over';
  if (day === e.today) return 'today';
  if (day <= e.sunday) return 'week';
  if (day <= e.nextSunday) return 'next';
  return 'later';
}

export function dueLegendHTML() {
  const words = dueLegendWords();
  const items = DUE_CLASSES.map((c) => `<li><span class="swatch ${c}" aria-hidden="true"></span>${esc(words[c])}</li>`);
  return `<ul class="legend" aria-label="${esc(T('Due colours'))}">${items.join('')}</ul>`;
}
