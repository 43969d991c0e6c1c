// What the Customer notices card holds in memory: the server's last answer,
// the settings as edited, the language whose wording is shown, the message
// line and whether a request runs. A redraw fills the card again from here.

export const nt = {
  answer: null, // GET /company/notices: { settings, defaults, last_run_at, last_run_note }
  draft: null, // the settings as edited, wording included
  lang: 'en-GB', // the language whose wording the card shows
  loading: false,
  offline: false,
  busy: false,
  msg: { text: '', bad: false },
};

export const KINDS = /* i18n */ { reminder: 'Visit reminder', receipt: 'Done today', statement: 'Statement' };

// The shown wording of one notice: the company's own, else the default.
export function wordingOf(lang, kind) {
  return nt.draft.wording[lang]?.[kind] ?? nt.answer.defaults[lang]?.[kind] ?? { subject: '', body: '' };
}

export function setWording(lang, kind, part, text) {
  const current = wordingOf(lang, kind);
  nt.draft.wording[lang] = { ...nt.draft.wording[lang], [kind]: { ...current, [part]: text } };
}

// Only wording that differs from the default is the company's own.
export function ownWording() {
  const out = {};
  for (const [lang, kinds] of Object.entries(nt.draft.wording)) {
    for (const [kind, w] of Object.entries(kinds)) {
      const given = nt.answer.defaults[lang]?.[kind];
      if (given && given.subject === w.subject && given.body === w.body) continue;
      out[lang] = { ...out[lang], [kind]: w };
    }
  }
  return out;
}

export function take(answer) {
  nt.answer = answer;
  nt.draft = structuredClone(answer.settings);
  nt.draft.wording ??= {};
}

export function say(text, bad = false) {
  nt.msg = { text, bad };
  const el = document.getElementById('ntmsg');
  if (!el) return;
  el.textContent = text;
  el.classList.toggle('bad', bad);
}
