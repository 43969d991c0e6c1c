// Dragging a table's rows by a handle cell: the row dims, a floating label
// follows the pointer, a line shows where the row would go, and the scrolling
// area scrolls near its edges. The screen is told where the row was dropped
// and writes the new order itself. While a drag runs the main area is not
// redrawn (`UI.rowDrag`; `UI` is the page's, as this file is bundled into
// both the app and Admin).

import { esc } from '../frame/esc.js';
import { dragSource, edgeScroll } from './pickup.js';

const LABEL_INSET = 20;
const LABEL_MAX = 520;
const LABEL_ABOVE = 14;

// Among the other rows, the first whose middle lies below the pointer, marked
// with a line along its top; with none, the end, marked along the last row's bottom.
function dropPlace(d, y) {
  for (const r of d.rows) r.classList.remove('drop-before', 'drop-after');
  const others = d.rows.filter((r) => r !== d.row);
  const target = others.find((r) => {
    const box = r.getBoundingClientRect();
    return box.top + box.height / 2 > y;
  });
  if (target) target.classList.add('drop-before');
  else others.at(-1).classList.add('drop-after');
  d.before = target ? d.rows.indexOf(target) : d.rows.length;
}

function placeLabel(d, y) {
  const box = d.frame.getBoundingClientRect();
  d.label.style.left = `${box.left + LABEL_INSET}px`;
  d.label.style.top = `${y - LABEL_ABOVE}px`;
  d.label.style.width = `${Math.min(box.width - 2 * LABEL_INSET, LABEL_MAX)}px`;
}

// Options:
// - `handle`: selector of the cell a drag starts on;
// - `label(row)`: { name, addr } of the row for the floating label;
// - `frame`: the element the label is placed against;
// - `scroller()`: the element that scrolls, or null for the window;
// - `edge`: px from the scroller's edges where it scrolls;
// - `holdToArm`: whether a finger must be held first;
// - `drop({ row, from, before, rows })`: released; `from` the dragged row's
//   index, `before` the index it goes before (rows.length: the end);
// - `ended(started)`: after every drag, dropped or not.
export function dragRows(table, opts) {
  if (!table?.tBodies[0]) return;
  let d = null;
  dragSource(table, {
    threshold: 5,
    holdToArm: opts.holdToArm,
    grab(e) {
      const cell = e.target.closest(opts.handle);
      const rows = [...table.tBodies[0].rows];
      return cell && table.contains(cell) && rows.length >= 2 ? cell.parentElement : null;
    },
    start(press) {
      const rows = [...table.tBodies[0].rows];
      d = { row: press.el, rows, frame: opts.frame, before: rows.indexOf(press.el) };
      globalThis.UI.rowDrag = true;
      press.el.classList.add('dragging');
      document.body.classList.add('rowdrag');
      const { name, addr } = opts.label(press.el);
      d.label = document.createElement('div');
      d.label.className = 'draglabel';
      d.label.innerHTML = `<b>${esc(name || addr || '—')}</b> · ${esc(addr || '')}`;
      document.body.append(d.label);
      const live = d;
      edgeScroll({
        live: () => d === live,
        pointerY: () => press.y,
        scroller: opts.scroller,
        edge: opts.edge,
        after: () => dropPlace(live, press.y),
      });
    },
    move(press) {
      placeLabel(d, press.y);
      dropPlace(d, press.y);
    },
    end(press, dropped) {
      const was = d;
      d = null;
      was.label.remove();
      was.row.classList.remove('dragging');
      for (const r of was.rows) r.classList.remove('drop-before', 'drop-after');
      document.body.classList.remove('rowdrag');
      globalThis.UI.rowDrag = false;
      if (dropped) opts.drop({ row: was.row, from: was.rows.indexOf(was.row), before: was.before, rows: was.rows });
      opts.ended();
    },
  });
}
