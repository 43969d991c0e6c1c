// Dragging an Areas row by its handle (mouse, pen or finger). While a drag
// runs, redraws of the screen wait; a drop pours the new order into the
// places the shown rows held.

import { dropChanges } from './order.js';

const START_PX = 5;
const EDGE_PX = 56;
const MAX_STEP_PX = 24;
const SWALLOW_MS = 120;
const FLASH_MS = 1400;

// `moved`: the job just dropped, for a short highlight.
export const dragState = { moved: null };
let swallowUntil = 0;
let d = null;

// The click that follows a drag would open the customer.
globalThis.addEventListener?.(
  'click',
  (e) => {
    if (Date.now() < swallowUntil) {
      e.stopPropagation();
      e.preventDefault();
    }
  },
  true,
);

function scroller(table) {
  const box = table.closest('.tablebox');
  return box && box.scrollHeight > box.clientHeight ? box : null;
}

// Among the other rows, the first whose middle lies below the pointer.
function dropPlace() {
  for (const r of d.rows) r.classList.remove('drop-before', 'drop-after');
  const others = d.rows.filter((r) => r !== d.row);
  const target = others.find((r) => {
    const box = r.getBoundingClientRect();
    return box.top + box.height / 2 > d.y;
  });
  if (target) {
    target.classList.add('drop-before');
    d.before = d.rows.indexOf(target);
  } else {
    others.at(-1).classList.add('drop-after');
    d.before = d.rows.length;
  }
}

function placeLabel() {
  const box = d.table.getBoundingClientRect();
  d.label.style.left = `${box.left + 20}px`;
  d.label.style.top = `${d.y - 14}px`;
  d.label.style.width = `${Math.min(box.width - 40, 520)}px`;
}

function begin() {
  d.active = true;
  UI.rowDrag = true;
  d.row.classList.add('dragging');
  document.body.classList.add('rowdrag');
  const row = d.list.row(d.job.uuid);
  d.label = document.createElement('div');
  d.label.className = 'draglabel';
  d.label.innerHTML = `<b>${esc(row?.name || '—')}</b> · ${esc(row?.addr || '')}`;
  document.body.append(d.label);
  placeLabel();
  dropPlace();
  d.frame = requestAnimationFrame(autoScroll);
}

// Near the top or bottom edge of the scrolling area, scroll towards it.
function autoScroll() {
  if (!d?.active) return;
  const box = scroller(d.table);
  const top = box ? box.getBoundingClientRect().top : 0;
  const bottom = box ? box.getBoundingClientRect().bottom : innerHeight;
  let step = 0;
  if (d.y < top + EDGE_PX) step = -Math.min(MAX_STEP_PX, Math.ceil((top + EDGE_PX - d.y) / 4));
  else if (d.y > bottom - EDGE_PX) step = Math.min(MAX_STEP_PX, Math.ceil((d.y - (bottom - EDGE_PX)) / 4));
  if (step) {
    if (box) box.scrollTop += step;
    else scrollBy(0, step);
    dropPlace();
  }
  d.frame = requestAnimationFrame(autoScroll);
}

function onMove(e) {
  if (e.pointerId !== d.pointer) return;
  d.y = e.clientY;
  if (!d.active) {
    if (Math.abs(e.clientX - d.x0) < START_PX && Math.abs(e.clientY - d.y0) < START_PX) return;
    begin();
    return;
  }
  placeLabel();
  dropPlace();
}

function finish(drop) {
  const was = d;
  d = null;
  removeEventListener('pointermove', onMove);
  removeEventListener('pointerup', onUp);
  removeEventListener('pointercancel', onCancel);
  removeEventListener('keydown', onKey, true);
  if (!was.active) return;
  cancelAnimationFrame(was.frame);
  was.label.remove();
  document.body.classList.remove('rowdrag');
  swallowUntil = Date.now() + SWALLOW_MS;
  UI.rowDrag = false;
  const changes = drop ? dropChanges(was.list.full, was.list.shown, was.rows.indexOf(was.row), was.before) : [];
  if (changes.length) {
    dragState.moved = was.job.uuid;
    setTimeout(() => {
      if (dragState.moved === was.job.uuid) dragState.moved = null;
    }, FLASH_MS);
    BL.upsertMany(changes);
  }
  render(true);
}

const onUp = (e) => e.pointerId === d.pointer && finish(true);
const onCancel = (e) => e.pointerId === d.pointer && finish(false);

// Escape cancels the drag and goes no further.
function onKey(e) {
  if (e.key !== 'Escape') return;
  e.stopPropagation();
  e.preventDefault();
  finish(false);
}

function onDown(e, table, list) {
  const handle = e.target.closest('td.handle');
  if (!handle || d || (e.pointerType === 'mouse' && e.button !== 0)) return;
  const rows = [...table.tBodies[0].rows];
  if (list.shown.length < 2) return;
  e.preventDefault();
  const row = handle.parentElement;
  d = {
    table,
    list,
    rows,
    row,
    job: list.shown[rows.indexOf(row)],
    pointer: e.pointerId,
    x0: e.clientX,
    y0: e.clientY,
    y: e.clientY,
    active: false,
  };
  addEventListener('pointermove', onMove);
  addEventListener('pointerup', onUp);
  addEventListener('pointercancel', onCancel);
  addEventListener('keydown', onKey, true);
}

export function armDrag(table, list) {
  table?.addEventListener('pointerdown', (e) => onDown(e, table, list));
}
