// Dragging a worksheet tab (admins). The tab stays in the strip as a
// placeholder that moves among the others (which may wrap onto several rows)
// while a copy follows the pointer. The drop moves only the dragged worksheet
// among those listed now; worksheets the Show filter hides keep their slots.

import { $ } from '../frame/dom.js';
import { render } from '../frame/render.js';
import { UI } from '../frame/state.js';
import { dragSource } from '../kit/pickup.js';
import { moveBefore, reorderSheets } from './order.js';
import { visibleSheets } from './sheets.js';

const SAME_ROW_PX = 4;
const ROW_SLACK_PX = 2;
const SLIDE = { duration: 150, easing: 'ease' };
const NOT_A_GRIP = 'input, select, textarea, a, button:not(.tabbtn)';

// The other tabs in rows, top to bottom, each left to right; a tab within a
// few px of a row's top joins it.
function tabRows(strip, placeholder) {
  const rows = [];
  for (const li of strip.children) {
    if (li === placeholder) continue;
    const r = li.getBoundingClientRect();
    let row = rows.find((g) => Math.abs(g.top - r.top) <= SAME_ROW_PX);
    if (!row) rows.push((row = { top: r.top, bottom: r.bottom, tabs: [] }));
    row.tabs.push({ li, mid: r.left + r.width / 2 });
  }
  rows.sort((a, b) => a.top - b.top);
  for (const g of rows) g.tabs.sort((a, b) => a.mid - b.mid);
  return rows;
}

// The tab the placeholder goes before, or null for the end of the strip.
function placeBefore(strip, placeholder, x, y) {
  const rows = tabRows(strip, placeholder);
  if (!rows.length) return null;
  let i = rows.findIndex((g) => y >= g.top - ROW_SLACK_PX && y <= g.bottom + ROW_SLACK_PX);
  if (i < 0) {
    const away = (g) => (y < g.top ? g.top - y : y - g.bottom);
    i = rows.reduce((best, g, k) => (away(g) < away(rows[best]) ? k : best), 0);
  }
  const hit = rows[i].tabs.find((t) => t.mid > x);
  return hit ? hit.li : (rows[i + 1]?.tabs[0].li ?? null);
}

// Moves the placeholder; the other tabs slide from their old places.
function movePlaceholder(strip, placeholder, before) {
  if (placeholder.nextElementSibling === before || (!before && !placeholder.nextElementSibling)) return;
  const others = [...strip.children].filter((li) => li !== placeholder);
  const was = new Map(others.map((li) => [li, li.getBoundingClientRect()]));
  strip.insertBefore(placeholder, before);
  for (const li of others) {
    const a = was.get(li);
    const b = li.getBoundingClientRect();
    const dx = a.left - b.left;
    const dy = a.top - b.top;
    if (dx || dy) li.animate([{ transform: `translate(${dx}px, ${dy}px)` }, { transform: 'none' }], SLIDE);
  }
}

function dropTab(strip, placeholder) {
  const moved = placeholder.dataset.ws;
  const listed = visibleSheets().map((w) => w.uuid);
  if (!listed.includes(moved)) return;
  let next = placeholder.nextElementSibling;
  while (next && !listed.includes(next.dataset.ws)) next = next.nextElementSibling;
  const order = moveBefore(listed, moved, next?.dataset.ws ?? null);
  if (order.every((id, i) => id === listed[i])) return;
  reorderSheets(order);
}

export function armTabDrag() {
  const strip = $('wsTabs');
  if (!strip) return;
  let d = null;
  dragSource(strip, {
    threshold: 6,
    grab: (e) => (e.target.closest(NOT_A_GRIP) ? null : e.target.closest('li.wstab')),
    start(press) {
      const box = press.el.getBoundingClientRect();
      const ghost = press.el.cloneNode(true);
      ghost.classList.add('tabghost');
      ghost.setAttribute('aria-hidden', 'true');
      Object.assign(ghost.style, { width: `${box.width}px`, height: `${box.height}px` });
      document.body.append(ghost);
      d = { ghost, dx: press.x0 - box.left, dy: press.y0 - box.top };
      press.el.classList.add('placeholder');
      document.body.classList.add('rowdrag');
      UI.rowDrag = true;
    },
    move(press) {
      d.ghost.style.left = `${press.x - d.dx}px`;
      d.ghost.style.top = `${press.y - d.dy}px`;
      movePlaceholder(strip, press.el, placeBefore(strip, press.el, press.x, press.y));
    },
    end(press, dropped) {
      d.ghost.remove();
      d = null;
      press.el.classList.remove('placeholder');
      document.body.classList.remove('rowdrag');
      UI.rowDrag = false;
      if (dropped) dropTab(strip, press.el);
      // the click that follows the release must not open the tab
      UI.justDragged = true;
      setTimeout(() => {
        UI.justDragged = false;
      });
      render(true);
    },
  });
}
