// Lookup of English keys in the chosen language's table, plural choice and
// recognition of the server's sentences (including those with values inside).

import { fillHoles } from './holes.js';

const own = (dict, key) => Object.prototype.hasOwnProperty.call(dict, key);

function pluralIsSingular(lang, n) {
  if (lang === 'fr' || lang === 'pt-BR') return n >= 0 && n < 2;
  return n === 1;
}

function polishForm(entry, n) {
  const forms = entry.split('|');
  const few = n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 12 && n % 100 <= 14);
  return few ? forms[0] : (forms[1] ?? forms[0]);
}

const escapeRegExp = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

function compilePattern(sentence) {
  const names = [];
  let source = '';
  let last = 0;
  for (const m of sentence.matchAll(/\{(\w+)\}/g)) {
    source += escapeRegExp(sentence.slice(last, m.index)) + '([\\s\\S]+?)';
    names.push(m[1]);
    last = m.index + m[0].length;
  }
  source += escapeRegExp(sentence.slice(last));
  return { sentence, names, re: new RegExp(`^${source}$`) };
}

export function makeTranslator({ lang, dict = {}, serverMessages = [] }) {
  const pseudo = lang === 'pseudo';
  const mark = (s) => (pseudo ? `⟦${s}⟧` : s);
  let patterns = null;
  const serverSet = new Set(serverMessages);

  function T(key, values) {
    const text = lang !== 'en-GB' && !pseudo && own(dict, key) ? dict[key] : key;
    return mark(fillHoles(text, values));
  }

  function Tn(n, singular, plural, values) {
    const vals = { ...values, n };
    if (lang === 'pl' && n !== 1 && own(dict, plural)) return fillHoles(polishForm(dict[plural], n), vals);
    return T(pluralIsSingular(lang, n) ? singular : plural, vals);
  }

  const TS = (word) => (word ? T(word) : word);

  function TD(name) {
    if (lang === 'en-GB' || pseudo || !name) return name;
    return own(dict, name) ? dict[name] : name;
  }

  function trMsg(msg) {
    if (msg === undefined || msg === null || msg === '') return msg;
    const text = String(msg);
    if (pseudo) {
      if (serverSet.has(text)) return T(text);
    } else if (own(dict, text)) {
      return dict[text];
    }
    patterns ??= serverMessages.filter((s) => s.includes('{')).map(compilePattern);
    for (const p of patterns) {
      const m = p.re.exec(text);
      if (!m) continue;
      const values = {};
      p.names.forEach((name, i) => (values[name] = m[i + 1]));
      return T(p.sentence, values);
    }
    return text;
  }

  return { T, Tn, TS, TD, trMsg };
}
