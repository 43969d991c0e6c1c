// The Business tab's two list cards: services and payment methods, each entry
// with how many records on this device use it.

export const LISTS = {
  service: {
    heading: /* i18n */ 'Services',
    note: /* i18n */ 'The kinds of work you do. A service can be removed once no job uses it.',
    uses: (id) => BL.list('job').filter((j) => j.data.service === id).length,
  },
  payment_method: {
    heading: /* i18n */ 'Payment methods',
    note: /* i18n */ 'How customers pay. A method can be removed once no payment uses it. Older payments carried over from before also count, and are not included in the numbers shown here.',
    uses: (id) => BL.list('event').filter((e) => e.data.kind === 'payment' && e.data.payment_method === id).length,
  },
};

const byName = (a, b) => String(a.data.name ?? '').localeCompare(String(b.data.name ?? ''));

function rowHtml(entity, rec) {
  const n = LISTS[entity].uses(rec.uuid);
  const name = rec.data.name ?? '';
  const ids = `data-entity="${entity}" data-id="${esc(rec.uuid)}"`;
  const locked = n ? ` disabled title="${esc(T('Used by existing records'))}"` : '';
  return `<tr><td class="c-name">${esc(name)}</td>
<td class="c-use">${esc(n ? T('{n} in use', { n: fmtInt(n) }) : T('not used'))}</td>
<td class="c-btns"><button type="button" class="btn small" data-act="setrename" ${ids} aria-label="${esc(T('Rename'))} ${esc(name)}">${esc(T('Rename'))}</button>
<button type="button" class="btn small" data-act="setremove" ${ids} aria-label="${esc(T('Remove'))} ${esc(name)}"${locked}>${esc(T('Remove'))}</button></td></tr>`;
}

export function listCardHtml(entity) {
  const list = LISTS[entity];
  const rows = [...BL.list(entity)].sort(byName).map((rec) => rowHtml(entity, rec)).join('');
  const id = `setlist-${entity}`;
  // i18n: heading and note marked in LISTS
  const [heading, note] = [T(list.heading), T(list.note)];
  return `<section class="panel setcard" aria-labelledby="${id}">
<div class="setcard-head"><h2 class="panel-title" id="${id}">${esc(heading)}</h2>
  <button type="button" class="btn small" data-act="setadd" data-entity="${entity}">${esc(T('+ Add'))}</button></div>
<p class="note">${esc(note)}</p>
${rows ? `<table class="setlist"><tbody>${rows}</tbody></table>` : `<p class="muted none">${esc(T('None yet.'))}</p>`}
</section>`;
}
