// A long history list shows its first 24 rows and scrolls for the rest: the
// height is measured from the top of the first row to the top of the 25th,
// so rows of any height fit exactly.

import { CAP } from './list.js';

// Rows wrap differently at another width: every limited list is measured again.
let watching = false;
function refitOnResize() {
  if (watching) return;
  watching = true;
  globalThis.addEventListener('resize', () => {
    for (const list of document.querySelectorAll('.hlist[data-fit]')) fit24(list.parentElement, list);
  });
}

export function fit24(container, list = container?.querySelector('.hlist')) {
  if (!list) return;
  refitOnResize();
  list.style.maxHeight = '';
  list.classList.remove('capped');
  const rows = list.children;
  if (rows.length <= CAP) return;
  const limit = rows[CAP].getBoundingClientRect().top - rows[0].getBoundingClientRect().top;
  if (!(limit > 0)) return; // not laid out (hidden): nothing to measure
  // the height includes the list's own borders and padding
  const cs = getComputedStyle(list);
  const frame = ['borderTopWidth', 'paddingTop', 'paddingBottom', 'borderBottomWidth'].reduce((sum, k) => sum + parseFloat(cs[k]), 0);
  list.style.maxHeight = `${limit + frame}px`;
  list.classList.add('capped');
}
