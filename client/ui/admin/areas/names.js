// "+ Area", "Rename" and "Remove": area names are trimmed, never empty, and
// unique ignoring case.

import { areaListing } from './listing.js';
import { setOpen } from './open.js';

// The message for a name, or '' when it can be used; `self` is the area
// being renamed.
export function nameProblem(name, self) {
  if (!name) return T('Enter a name.');
  const taken = BL.list('round').some(
    (r) => r.uuid !== self && String(r.data.name ?? '').trim().toLowerCase() === name.toLowerCase(),
  );
  return taken ? T('That name is already used.') : '';
}

function nameDialog(title, button, value, self, save) {
  const body = `<label class="field"><span>${esc(T('Name'))}</span><input id="rn" type="text" maxlength="200" value="${esc(value)}" autocomplete="off"></label>`;
  modal(title, body, [
    { label: T('Cancel') },
    {
      label: button,
      primary: true,
      run(dlg) {
        const name = dlg.querySelector('#rn').value.trim();
        const problem = nameProblem(name, self);
        if (problem) {
          dlg.querySelector('#mmsg').textContent = problem;
          return true;
        }
        save(name);
        return undefined;
      },
    },
  ]);
}

export function addArea() {
  nameDialog(T('New area'), T('Add area'), '', null, (name) => {
    const top = Math.max(0, ...BL.list('round').map((r) => Number(r.data.sort_order) || 0));
    const id = BL.uuid();
    setOpen(id);
    BL.upsert('round', id, { name, sort_order: top + 1 });
    toast(T('Area added'));
  });
}

export function renameArea() {
  const { area } = areaListing();
  if (!area) return;
  nameDialog(T('Rename area'), T('Rename'), area.data.name, area.uuid, (name) => {
    BL.upsert('round', area.uuid, { name });
    toast(T('Renamed'));
  });
}

// An area is removed only once no job of any status is left in it.
export function removeArea() {
  const { area, full } = areaListing();
  if (!area) return;
  const name = area.data.name;
  if (full.length) {
    toast(T('“{name}” still has {jobs}. Move or remove them first.', { name, jobs: Tn(full.length, '{n} job', '{n} jobs') }));
    return;
  }
  confirmBox(T('Remove area'), T('Remove “{name}”? It has no jobs.', { name }), T('Remove'), () => {
    const first = BL.roundsSorted().find((r) => r.uuid !== area.uuid);
    setOpen(first ? first.uuid : undefined);
    BL.remove('round', area.uuid);
    toast(T('Area removed'));
  });
}
