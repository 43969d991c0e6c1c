// The order of jobs on a worksheet and of the worksheets' tabs. Each write
// starts from the model as it is now and patches only the records whose place
// changed, so a sync that came in meanwhile is kept and nothing deleted since
// is brought back.

import { missingLast, naturalCompare, textCompare } from '../../../data/bl/model/order.js';

const sheetOf = (id) => BL.worksheets().find((w) => w.uuid === id) ?? null;

// `ids` with `moved` taken out and put before `before` (at the end when
// `before` is null or not among them).
export function moveBefore(ids, moved, before) {
  const out = ids.filter((id) => id !== moved);
  const at = before == null ? -1 : out.indexOf(before);
  out.splice(at < 0 ? out.length : at, 0, moved);
  return out;
}

// Writes the order of the jobs on worksheet `wsId`: the job at index k gets
// position k + 1. Jobs no longer on the worksheet are left out. Returns how
// many items were written.
export function setSheetOrder(wsId, jobs) {
  const w = sheetOf(wsId);
  if (!w) return 0;
  const changes = [];
  jobs
    .filter((job) => w.itemOf[job])
    .forEach((job, k) => {
      const item = BL.get('worksheet_item', w.itemOf[job]);
      if (item.data.position !== k + 1) changes.push(['worksheet_item', item.uuid, { worksheet: wsId, job, position: k + 1 }]);
    });
  BL.upsertMany(changes);
  return changes.length;
}

// Positions from 0 for every worksheet in `order` whose position differs.
function placeSheets(order) {
  const changes = order.flatMap((w, i) => (w.position === i ? [] : [['worksheet', w.uuid, { position: i }]]));
  BL.upsertMany(changes);
  return changes.length;
}

// Writes the tab order given by the listed worksheets' ids in their new
// order. Worksheets the Show filter hides keep their slots; the listed ones
// are poured, in their new order, into the slots they held.
export function reorderSheets(listed) {
  const all = BL.worksheets();
  const byId = new Map(all.map((w) => [w.uuid, w]));
  const moving = listed.filter((id) => byId.has(id));
  const chosen = new Set(moving);
  const order = [...all];
  const slots = all.flatMap((w, i) => (chosen.has(w.uuid) ? [i] : []));
  slots.forEach((slot, k) => {
    order[slot] = byId.get(moving[k]);
  });
  return placeSheets(order);
}

// Every worksheet, hidden ones too, by name with numbers compared as numbers.
export const sortSheets = () => placeSheets([...BL.worksheets()].sort((a, b) => naturalCompare(a.name, b.name)));

// Jobs without an area first; then the areas in their own order (sort_order,
// then name); within an area by round_order, unnumbered last.
export function areaOrder(jobs) {
  const area = (job) => (job?.round != null ? BL.get('round', job.round) : null);
  const keyed = jobs.map((id) => {
    const job = BL.get('job', id)?.data;
    const found = area(job);
    return { id, job, area: found?.data ?? null, areaId: found?.uuid ?? '' };
  });
  keyed.sort(
    (a, b) =>
      Number(a.area != null) - Number(b.area != null) ||
      missingLast(a.area?.sort_order, b.area?.sort_order) ||
      textCompare(a.area?.name, b.area?.name) ||
      textCompare(a.areaId, b.areaId) ||
      missingLast(a.job?.round_order, b.job?.round_order),
  );
  return keyed.map((k) => k.id);
}
