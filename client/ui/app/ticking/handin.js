// A worker hands the day's worksheet in for checking, and may take it back
// until it is signed off. Both are ordinary queued changes.

import { UI, workDate } from '../frame/state.js';
import { outstanding } from '../schedule/sheets.js';
import { toast } from '../frame/toast.js';
import { confirmBox } from '../frame/modal.js';

const sheetById = (id) => BL.worksheets().find((w) => w.uuid === id) ?? null;

// The question names the jobs with no tick of either kind, when there are any.
export function handinQuestion(name, unticked) {
  const ask = T('Hand “{name}” to your admin for checking? You can take it back if you need to change something.', { name });
  if (!unticked) return ask;
  return `${Tn(unticked, '{n} job on it is not ticked yet.', '{n} jobs on it are not ticked yet.')} ${ask}`;
}

function handin() {
  const w = sheetById(UI.ws);
  if (!w) return;
  const date = workDate();
  confirmBox(T('Finished for the day'), handinQuestion(w.name, outstanding([w], date)), T('Hand in'), () => {
    BL.upsert('handin', BL.uuid(), { worksheet: w.uuid, entry_date: date });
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
