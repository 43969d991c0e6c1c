// Dragging a row of the open worksheet by its grip (admins, outside End of
// Day). At the drop the worksheet is read afresh: only the dragged job moves,
// and a sync that added or took away rows meanwhile is kept.

import { $ } from '../frame/dom.js';
import { render } from '../frame/render.js';
import { dragRows } from '../kit/rowdrag.js';
import { moveBefore, setSheetOrder } from './order.js';

const EDGE_PX = 40;

function dropRow(wsId, { row, before, rows }) {
  const w = BL.worksheets().find((s) => s.uuid === wsId);
  const moved = row.dataset.row;
  if (!w?.jobs.includes(moved)) return;
  const next = rows
    .slice(before)
    .map((r) => r.dataset.row)
    .find((id) => id !== moved && w.jobs.includes(id));
  const jobs = moveBefore(w.jobs, moved, next ?? null);
  if (jobs.every((id, i) => id === w.jobs[i])) return;
  setSheetOrder(wsId, jobs);
}

export function armRowDrag(wsId) {
  dragRows($('sheetPanel')?.querySelector('table.sgrid.admin'), {
    handle: 'td.grab',
    holdToArm: true,
    edge: EDGE_PX,
    frame: $('sheetPanel'),
    scroller: () => $('scSheetWrap'),
    label: (row) => BL.row(row.dataset.row) ?? {},
    drop: (at) => dropRow(wsId, at),
    ended: () => setTimeout(() => render(true)),
  });
}
