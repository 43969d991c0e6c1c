// Re-ordering an area. The shown jobs trade places inside the area's full
// list, so jobs the filter hides keep theirs; then the full list is numbered
// 1, 2, 3... and only jobs whose number changed are patched.

export function renumber(full) {
  const changes = [];
  full.forEach((job, i) => {
    if (job.data.round_order !== i + 1) changes.push(['job', job.uuid, { round_order: i + 1 }]);
  });
  return changes;
}

// The full list with the shown jobs poured, in their new order, into the
// places the shown jobs held.
export function pour(full, shown, newShown) {
  const places = shown.map((job) => full.indexOf(job));
  const out = [...full];
  places.forEach((place, i) => {
    out[place] = newShown[i];
  });
  return out;
}

// The patches that move `jobId` one place up (-1) or down (+1) among the
// shown jobs; none at either end.
export function moveChanges(full, shown, jobId, step) {
  const at = shown.findIndex((j) => j.uuid === jobId);
  const to = at + step;
  if (at < 0 || to < 0 || to >= shown.length) return [];
  const newShown = [...shown];
  [newShown[at], newShown[to]] = [newShown[to], newShown[at]];
  return renumber(pour(full, shown, newShown));
}

// The patches of a drop: `from` index of the dragged shown row, `before` the
// shown index it goes before (shown.length for after the last).
export function dropChanges(full, shown, from, before) {
  const newShown = [...shown];
  const [moved] = newShown.splice(from, 1);
  newShown.splice(before > from ? before - 1 : before, 0, moved);
  if (newShown.every((j, i) => j === shown[i])) return [];
  return renumber(pour(full, shown, newShown));
}
