// Tables: the numbers of every chart, for everyone and for screen readers.

import { esc } from '../frame/esc.js';

// `head`: column names; `rows`: lists of cells, each { text, num, act, cu }
// or plain text; `foot`: a total row in the same form.
export function table(caption, head, rows, foot = null) {
  const cell = (c, tag, i) => {
    const v = typeof c === 'object' && c !== null ? c : { text: c };
    const cls = v.num ? ' class="num"' : '';
    const scope = tag === 'th' ? ` scope="${i === 0 ? 'row' : 'col'}"` : '';
    const inner = v.cu ? `<button type="button" class="link rowlink" data-act="opencust" data-cu="${esc(v.cu)}">${esc(v.text)}</button>` : esc(v.text);
    return `<${tag}${cls}${scope}>${inner}</${tag}>`;
  };
  const line = (r, first) => `<tr>${r.map((c, i) => cell(c, i === 0 ? first : 'td', i)).join('')}</tr>`;
  // a column of amounts or counts is aligned right, its heading too
  const sample = rows[0] ?? foot ?? [];
  const isNum = (i) => Boolean(sample[i]?.num);
  const heads = `<tr>${head.map((h, i) => `<th scope="col"${isNum(i) ? ' class="num"' : ''}>${esc(h)}</th>`).join('')}</tr>`;
  const body = rows.length ? rows.map((r) => line(r, 'th')).join('') : `<tr><td colspan="${head.length}" class="muted">${esc(T('Nothing in this period.'))}</td></tr>`;
  const tfoot = foot ? `<tfoot>${line(foot, 'th')}</tfoot>` : '';
  return `<div class="tablebox"><table class="grid reporttable"><caption>${esc(caption)}</caption><thead>${heads}</thead><tbody>${body}</tbody>${tfoot}</table></div>`;
}

export const money = (pence) => ({ text: gbp(pence), num: true });
export const count = (n) => ({ text: fmtInt(n), num: true });

// Sums of `value(row)` by `key(row)`, as a Map in first-seen order.
export function sumBy(rows, key, value) {
  const out = new Map();
  for (const r of rows) {
    const k = key(r);
    out.set(k, (out.get(k) || 0) + value(r));
  }
  return out;
}
