// What an admin allows a staff member besides ticking jobs off: one queued
// `worker_perm` record per staff member, keyed by the person's id.

import { toast } from '../frame/toast.js';

const DEFAULTS = { record_payments: true, edit_customers: false };

export function permsOf(userId) {
  const rec = BL.get('worker_perm', String(userId));
  if (!rec) return { ...DEFAULTS };
  return { record_payments: Boolean(rec.data.record_payments), edit_customers: Boolean(rec.data.edit_customers) };
}

// Once the record exists only the box that changed is sent, so two admins
// changing different boxes (or a change still queued) are both kept.
export function setWorkerPerm(box) {
  const id = box.dataset.user;
  const row = box.closest('[data-perms]');
  const ticked = (name) => Boolean(row.querySelector(`input.perm[data-perm="${name}"]`)?.checked);
  const patch = BL.get('worker_perm', id)
    ? { [box.dataset.perm]: box.checked }
    : { user: id, record_payments: ticked('record_payments'), edit_customers: ticked('edit_customers') };
  BL.upsert('worker_perm', id, patch);
  toast(T('Saved'));
}
