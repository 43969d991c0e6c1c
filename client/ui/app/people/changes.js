// A person's level, and removing or restoring them: each asks the server
// straight away, says how it went, and loads the list again either way.

import { toast } from '../frame/toast.js';
import { failureText, loadUsers } from './list.js';

async function patchPerson(id, change, doneText) {
  try {
    await BL.patchUser(id, change);
    toast(doneText);
  } catch (err) {
    toast(failureText(err, T('You need signal to manage people.')));
  }
  return loadUsers();
}

export const changeLevel = (select) => patchPerson(select.dataset.user, { role: select.value }, T('Updated'));

export function setActive(button) {
  const active = button.dataset.active === 'true';
  return patchPerson(button.dataset.user, { active }, active ? T('Restored') : T('Removed'));
}
