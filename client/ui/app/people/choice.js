// What the staff choice on the Schedule's filter bar offers and says, worked
// out from its target worksheets, the staff list and the names this device
// knows. Kept apart from the page so its cases can be tested as a table.

const sortedIds = (w) => w.holders.map(String).sort();

// `targets`: the worksheets a choice gives; `ticked`: how many tabs are
// ticked; `staff`: the staff list; `nameOf`: a known name, or none.
export function staffChoice(targets, ticked, staff, nameOf) {
  const sets = targets.map((w) => sortedIds(w).join(','));
  const agree = sets.every((s) => s === sets[0]);
  const held = agree && targets.length ? sortedIds(targets[0]) : [];
  const one = held.length === 1 ? held[0] : null;
  const entries = [];
  if (!agree) entries.push({ value: 'mixed', label: T('Different staff'), selected: true, disabled: true });
  entries.push({ value: 'none', label: T('Unassigned'), selected: agree && !held.length });
  const workers = staff.filter((u) => u.role === 'worker');
  for (const u of workers) entries.push({ value: `u:${u.id}`, label: u.name, selected: String(u.id) === one });
  // an admin or a removed person holding it alone is shown as the one chosen
  if (one && !workers.some((u) => String(u.id) === one)) {
    entries.push({ value: `u:${one}`, label: nameOf(one) || T('Someone'), selected: true });
  }
  if (held.length > 1) entries.push({ value: 'many', label: T('{held} people', { held: held.length }), selected: true });
  if (targets.length === 1) entries.push({ value: 'several', label: T('Several people…') });

  const several = targets.length > 1;
  const sheetName = targets[0]?.name || T('worksheet');
  return {
    entries,
    caption: captionFor(targets, ticked),
    label: several ? T('Staff member for {n} ticked worksheets', { n: targets.length }) : T('Staff member for {name}', { name: sheetName }),
    title: several ? T('Gives all {n} ticked worksheets to this staff member', { n: targets.length }) : T('Who works this worksheet'),
    holders: targets.length === 1 ? targets[0].holders.length : null,
  };
}

function captionFor(targets, ticked) {
  if (ticked > 1) return T('Staff member for the {n} ticked worksheets', { n: ticked });
  if (ticked === 1) return T('Staff member for {name}', { name: targets[0].name });
  return T('Staff member for this worksheet');
}
