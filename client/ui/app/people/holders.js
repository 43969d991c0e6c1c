// "Who works {name}": every active person of the company with a tick box,
// holders ticked. A removed person who still holds the worksheet is listed
// as removed and unticked, so saving visibly takes it from them.

import { esc } from '../frame/esc.js';
import { modal } from '../frame/modal.js';
import { toast } from '../frame/toast.js';
import { sheetFailure } from './list.js';

function personLine(u, holds) {
  const removed = u.active === false;
  const level = u.role === 'admin' ? T('Admin') : T('Staff');
  const tag = removed ? ` <span class="chip removed">${esc(T('Removed'))}</span>` : '';
  const note = removed ? `<span class="muted">${esc(T('Saving takes this worksheet from them.'))}</span>` : '';
  return `<label class="check holder${removed ? ' removed' : ''}"><input type="checkbox" name="holder" value="${esc(u.id)}"${holds && !removed ? ' checked' : ''}${removed ? ' disabled' : ''}>
<span><b>${esc(u.name)}</b> <span class="muted lvl">${esc(level)}</span>${tag}${note ? `<br>${note}` : ''}</span></label>`;
}

export async function peopleDialog(wsId) {
  let users;
  try {
    users = await BL.users();
  } catch (err) {
    toast(sheetFailure(err));
    return;
  }
  const w = BL.worksheets().find((x) => x.uuid === wsId);
  if (!w) return;
  const held = new Set(w.holders.map(String));
  const shown = (Array.isArray(users) ? users : []).filter((u) => u.active !== false || held.has(String(u.id)));
  const body = `<fieldset class="holders"><legend class="sr">${esc(T('People'))}</legend>${shown.map((u) => personLine(u, held.has(String(u.id)))).join('')}</fieldset>
<p class="note">${esc(T('Tick everyone who should work this worksheet. They all see each other’s ticks.'))}</p>`;
  modal(T('Who works {name}', { name: w.name }), body, [
    { label: T('Cancel') },
    {
      label: T('Save'),
      primary: true,
      async run(dlg) {
        const ids = [...dlg.querySelectorAll('input[name=holder]:checked')].map((box) => box.value);
        try {
          await BL.setHolders(wsId, ids);
        } catch (err) {
          dlg.querySelector('#mmsg').textContent = sheetFailure(err);
          return true;
        }
        toast(T('Saved'));
        return undefined;
      },
    },
  ], (dlg) => dlg.classList.add('holdersdlg'));
}
