// A page for the forms' tests: translation in one language and a data layer
// holding a small company; and a stand-in for an open dialog's fields.

import { createI18n } from '../../../i18n/create.js';
import { LANG_TABLES } from '../../../i18n/data.js';
import { company } from '../../../data/bl/tests/records.js';
import { esc } from '../../app/frame/esc.js';

export function page(records, lang = 'en-GB') {
  Object.assign(globalThis, createI18n({ lang, tables: LANG_TABLES }), { esc });
  const made = company(records);
  globalThis.BL = made.core;
  return made;
}

// `fields`: id -> text, true/false for a tick box, or { value, disabled }.
export function dialog(fields) {
  const els = { mmsg: { textContent: '' } };
  for (const [id, v] of Object.entries(fields)) {
    if (typeof v === 'boolean') els[id] = { type: 'checkbox', checked: v };
    else if (typeof v === 'object') els[id] = { type: 'text', ...v };
    else els[id] = { type: 'text', value: v };
  }
  return { querySelector: (sel) => els[sel.slice(1)] ?? null, message: () => els.mmsg.textContent };
}

// The outbox as [entity, patch] pairs, oldest first.
export const queued = (S) => S.outbox.map((e) => [e.op.entity, e.op.patch]);
