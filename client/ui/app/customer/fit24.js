// A long history list shows its first 24 rows and scrolls for the rest: the
// height is measured from the top of the first row to the top of the 25th,
// so rows of any height fit exactly.

import { CAP } from './list.js';

export function fit24(container, list = container?.querySelector('.hlist')) {
  if (!list) return;
  list.style.maxHeight = '';
  list.classList.remove('capped');
  const rows = list.children;
  if (rows.length <= CAP) return;
  const limit = rows[CAP].getBoundingClientRect().top - rows[0].getBoundingClientRect().top;
  if (!(limit > 0)) return; // not laid out (hidden): nothing to measure
  list.style.maxHeight = `${limit}px`;
  list.classList.add('capped');
}
