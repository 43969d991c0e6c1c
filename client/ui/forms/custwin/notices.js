// The customer's notices in the Maintain tab: the reminders, receipts and
// statements the server sent, and the ones whose address bounced, with their date and time.
// Asked of the server each time the window opens; offline nothing shows.

const SENT = /* i18n */ { reminder: 'Reminder sent', receipt: 'Receipt sent', statement: 'Statement sent' };
const BOUNCED = /* i18n */ 'Bounced';

// Waiting, withdrawn and held-back notices reached nobody: they are not shown.
const labelOf = (n) => (n.status === 'bounced' ? BOUNCED : n.status === 'sent' ? SENT[n.kind] : undefined);

function listHtml(notices) {
  const rows = notices
    .filter((n) => labelOf(n) && !Number.isNaN(Date.parse(n.at)))
    // i18n: labels marked in SENT and BOUNCED
    .map((n) => `<li class="cw-notice${n.status === 'bounced' ? ' bad' : ''}"><span>${esc(T(labelOf(n)))}</span> <time datetime="${esc(n.at)}">${esc(fmtDateTime(new Date(n.at)))}</time></li>`);
  const body = rows.length ? `<ul class="cw-notices">${rows.join('')}</ul>` : `<p class="note">${esc(T('No notices sent yet.'))}</p>`;
  return `<section class="dpart" aria-labelledby="cw_h_notices"><h3 class="dsec" id="cw_h_notices">${esc(T('Notices by e-mail'))}</h3>${body}</section>`;
}

export function showNotices(dlg, custId) {
  if (!isAdmin() || !BL.S.online) return;
  BL.customerNotices(custId)
    .then((answer) => {
      const place = dlg.querySelector('#cw_notices');
      if (place && Array.isArray(answer?.notices)) place.innerHTML = listHtml(answer.notices);
    })
    .catch(() => {}); // no signal or no such route: the history shows what the device holds
}
