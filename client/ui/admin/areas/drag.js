// Dragging an Areas row by its handle (mouse, pen or finger, picked up at
// once). A drop pours the new order into the places the shown rows held, and
// the moved row flashes.

import { dragRows } from '../../app/kit/rowdrag.js';
import { dropChanges } from './order.js';

const EDGE_PX = 56;
const FLASH_MS = 1400;

// `moved`: the job just dropped, for a short highlight.
export const dragState = { moved: null };

// The table's own box when its rows overflow it, else the window.
function scroller(table) {
  const box = table.closest('.tablebox');
  return box && box.scrollHeight > box.clientHeight ? box : null;
}

export function armDrag(table, list) {
  if (!table || list.shown.length < 2) return;
  dragRows(table, {
    handle: 'td.handle',
    holdToArm: false,
    edge: EDGE_PX,
    frame: table,
    scroller: () => scroller(table),
    label: (row) => list.row(row.dataset.job) ?? {},
    drop({ from, before }) {
      const changes = dropChanges(list.full, list.shown, from, before);
      if (!changes.length) return;
      const job = list.shown[from].uuid;
      dragState.moved = job;
      setTimeout(() => {
        if (dragState.moved === job) dragState.moved = null;
      }, FLASH_MS);
      BL.upsertMany(changes);
    },
    ended: () => render(true),
  });
}
