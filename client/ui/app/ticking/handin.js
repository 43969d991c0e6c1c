// A worker hands the day's worksheet in for checking, and may take it back
// until it is signed off. Both are ordinary queued changes.

import { UI, workDate } from '../frame/state.js';
import { toast } from '../frame/toast.js';
import { confirmBox } from '../frame/modal.js';

const sheetById = (id) => BL.worksheets().find((w) => w.uuid === id) ?? null;

function handin() {
  const w = sheetById(UI.ws);
  if (!w) return;
  confirmBox(T('Finished for the day'),
    T('Hand “{name}” to your admin for checking? You can take it back if you need to change something.', { name: w.name }),
    T('Hand in'), () => {
      BL.upsert('handin', BL.uuid(), { worksheet: w.uuid, entry_date: workDate() });
      toast(T('Handed in'));
    });
}

function unhandin() {
  const date = workDate();
  for (const h of BL.list('handin')) {
    if (h.data.worksheet === UI.ws && h.data.entry_date === date) BL.remove('handin', h.uuid);
  }
}

export const handinActions = { handin, unhandin };
