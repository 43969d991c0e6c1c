// "+ Add", "Rename" and "Remove" on the list cards. A service in use cannot be
// removed; a payment method may be used by older payments that are not on this
// device, so the server is asked first. The server refuses either way.

import { nameDialog } from '../shared/namedialog.js';
import { LISTS } from './lists.js';

const NEW_TITLE = /* i18n */ { service: 'New service', payment_method: 'New payment method' };

const entityOf = (el) => (Object.hasOwn(LISTS, el.dataset.entity) ? el.dataset.entity : null);

// Sorted after every method there is, even when earlier ones were removed.
const nextSortOrder = () => Math.max(0, ...BL.list('payment_method').map((m) => Number(m.data.sort_order) || 0)) + 1;

export function addEntry(el) {
  const entity = entityOf(el);
  if (!entity) return;
  // i18n: marked in NEW_TITLE
  nameDialog(T(NEW_TITLE[entity]), T('Add'), { entity, self: null, value: '' }, (name) => {
    const patch = entity === 'payment_method' ? { name, sort_order: nextSortOrder() } : { name };
    BL.upsert(entity, BL.uuid(), patch);
    toast(T('Added'));
  });
}

export function renameEntry(el) {
  const entity = entityOf(el);
  const rec = entity && BL.get(entity, el.dataset.id);
  if (!rec) return;
  nameDialog(T('Rename'), T('Rename'), { entity, self: rec.uuid, value: rec.data.name ?? '' }, (name) => {
    BL.upsert(entity, rec.uuid, { name });
    toast(T('Renamed'));
  });
}

function confirmRemoval(entity, rec) {
  const name = rec.data.name ?? '';
  confirmBox(T('Remove'), T('Remove “{name}”?', { name }), T('Remove'), () => {
    BL.remove(entity, rec.uuid);
    toast(T('Removed'));
  });
}

async function askServerFirst(el, rec) {
  el.disabled = true;
  let answer;
  try {
    answer = await BL.paymentMethodUsage(rec.uuid);
  } catch (err) {
    toast(err?.offline ? T('You need signal to check whether a payment method is used.') : String(err?.message ?? err));
    return;
  } finally {
    el.disabled = false;
  }
  if (answer?.in_use) {
    toast(T('“{name}” is used by recorded payments, including older ones carried over from before, so it can’t be removed.', { name: rec.data.name ?? '' }));
    return;
  }
  confirmRemoval('payment_method', rec);
}

export function removeEntry(el) {
  const entity = entityOf(el);
  const rec = entity && BL.get(entity, el.dataset.id);
  if (!rec || LISTS[entity].uses(rec.uuid)) return undefined;
  if (entity === 'service') return confirmRemoval(entity, rec);
  return askServerFirst(el, rec);
}
