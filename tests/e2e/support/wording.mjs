// What a person reads on the page as it stands, checked for wording: English
// left in a translated language, text that pseudo mode did not mark, and
// buttons or headings whose words do not fit.

import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { clientKeys } from '../../../client/i18n/keys.js';

const CLIENT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'client');
const table = (lang) => JSON.parse(readFileSync(join(CLIENT, 'i18n/lang', `${lang}.json`), 'utf8'));

// The English keys whose wording in `lang` differs from the English.
export function englishOf(lang) {
  const t = table(lang);
  return [...clientKeys(CLIENT).keys.keys()].filter((k) => t[k] !== undefined && t[k] !== k);
}

// Every text a person meets: visible text (options of a visible select too) and
// the labelling attributes, each normalised. A text marked with a language of
// its own (a language named in itself) is not the page's wording.
function readTexts() {
  const norm = (s) => s.replace(/\s+/g, ' ').trim();
  const shown = (el) => el && el.checkVisibility({ checkVisibilityCSS: true, checkOpacity: true });
  const out = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const el = n.parentElement;
    if (['SCRIPT', 'STYLE'].includes(el.tagName) || el.closest('[lang]') !== document.documentElement) continue;
    const text = norm(n.nodeValue);
    if (text && shown(el.closest('select') ?? el)) out.push(text);
  }
  for (const el of document.body.querySelectorAll('[placeholder], [title], [aria-label], img[alt]')) {
    if (!shown(el)) continue;
    for (const a of ['placeholder', 'title', 'aria-label', 'alt']) if (norm(el.getAttribute(a) ?? '')) out.push(norm(el.getAttribute(a)));
  }
  return out;
}

// English keys found on the page: a whole text equal to a key, a text shaped
// like a key with holes, or a sentence of several words inside a longer text.
export async function englishLeft(page, keys) {
  const texts = await page.evaluate(readTexts);
  const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const shapes = keys
    .filter((k) => /\{\w+\}/.test(k) && /[A-Za-z]{3}/.test(k.replace(/\{\w+\}/g, '')))
    .map((k) => [k, new RegExp(`^${k.split(/\{\w+\}/).map(escape).join('.+?')}$`)]);
  const sentences = keys.filter((k) => !k.includes('{') && k.split(' ').length >= 3);
  const found = new Set();
  for (const text of texts) {
    for (const k of keys) if (text === k) found.add(k);
    for (const [k, re] of shapes) if (re.test(text)) found.add(k);
    for (const k of sentences) if (text.includes(k)) found.add(k);
  }
  return [...found].sort();
}

// The data a screen shows as it is stored (names, addresses, the company's own
// words), the product's name and the platform's English month and weekday names,
// which the worksheet's date heading uses in pseudo mode.
function shownData() {
  const data = new Set(['Orvella! Rezevo', 'Orvella', 'Rezevo']);
  const collect = (v) => {
    if (typeof v === 'string' && /[A-Za-z]/.test(v)) data.add(v.trim());
    else if (v && typeof v === 'object') Object.values(v).forEach(collect);
  };
  for (const entity of ['customer', 'address', 'contact', 'job', 'round', 'service', 'worksheet', 'payment_method', 'event', 'note']) {
    for (const rec of BL.list(entity)) collect(rec.data);
  }
  collect(BL.S.session);
  collect(BL.S.names); // people's names as the server gave them
  for (let i = 0; i < 12; i += 1) data.add(new Date(2026, i, 1).toLocaleString('en-GB', { month: 'long' }));
  for (let i = 0; i < 7; i += 1) data.add(new Date(2026, 0, 5 + i).toLocaleString('en-GB', { weekday: 'long' }));
  return [...data].filter(Boolean).sort((a, b) => b.length - a.length);
}

// Texts with letters outside the ⟦ ⟧ of pseudo mode, once the data is taken out.
export async function unmarked(page) {
  const texts = await page.evaluate(readTexts);
  const pieces = await page.evaluate(shownData);
  return [...new Set(texts)].filter((text) => {
    let rest = text;
    // marks nest where a marked text fills a hole of another
    for (let before = null; before !== rest; ) [before, rest] = [rest, rest.replace(/⟦[^⟦⟧]*⟧/g, ' ')];
    for (const p of pieces) rest = rest.split(p).join(' ');
    return /[A-Za-z]{2}/.test(rest);
  });
}

// Buttons, tabs, headings and chips whose words run out of their own box, or
// out of the table cell or the clipping or scrolling box around them (a button
// pushed out of sight until the table is scrolled sideways does not fit either).
export async function clipped(page) {
  return page.evaluate(() => {
    const out = [];
    for (const el of document.querySelectorAll('button, [role=tab], h1, h2, h3, th, .chip, .btn')) {
      if (!el.checkVisibility({ checkVisibilityCSS: true }) || el.closest('.sr')) continue;
      const r = el.getBoundingClientRect();
      if (!r.width || !el.textContent.trim()) continue;
      let cut = el.scrollWidth > el.clientWidth + 1 || el.scrollHeight > el.clientHeight + 1;
      for (let a = el.parentElement; a && !cut && a !== document.body; a = a.parentElement) {
        const holds = a.tagName === 'TD' || a.tagName === 'TH' || getComputedStyle(a).overflowX !== 'visible';
        const box = a.getBoundingClientRect();
        if (holds && (r.right > box.right + 1 || r.left < box.left - 1)) cut = true;
      }
      if (cut) out.push(el.textContent.replace(/\s+/g, ' ').trim());
    }
    return [...new Set(out)];
  });
}
