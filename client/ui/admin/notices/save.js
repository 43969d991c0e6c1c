// "Save" on the Customer notices card: the settings as edited go to the
// server, which answers with them as stored or refuses with its sentence.

import { fieldsFromBoxes } from './fields.js';
import { redrawCard } from './panel.js';
import { nt, ownWording, say, take } from './state.js';

export async function saveNotices() {
  if (nt.busy || !nt.answer) return;
  Object.assign(nt.draft, fieldsFromBoxes());
  nt.busy = true;
  document.getElementById('ntsave').disabled = true;
  say(T('Saving…'));
  try {
    take(await BL.saveNoticeSettings({ ...nt.draft, wording: ownWording() }));
    nt.offline = false;
    nt.msg = { text: T('Saved'), bad: false };
  } catch (err) {
    nt.offline = Boolean(err?.offline);
    nt.msg = { text: nt.offline ? T('You need signal for this.') : String(err?.message ?? err), bad: true };
  } finally {
    nt.busy = false;
    redrawCard();
  }
}
