// "+ Area", "Rename" and "Remove" of an area.

import { nameDialog } from '../shared/namedialog.js';
import { areaListing } from './listing.js';
import { setOpen } from './open.js';

export function addArea() {
  nameDialog(T('New area'), T('Add area'), { entity: 'round', self: null, value: '' }, (name) => {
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
  nameDialog(T('Rename area'), T('Rename'), { entity: 'round', self: area.uuid, value: area.data.name }, (name) => {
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
