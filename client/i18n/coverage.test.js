// The language tables against what the client really says: every key the
// code, the page and the server use is in every full table with the same
// holes, and no table keeps a key nobody uses.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { clientKeys, holesOf, pageWords } from './keys.js';

const HERE = dirname(fileURLToPath(import.meta.url));
const CLIENT = join(HERE, '..');
const readJson = (path) => JSON.parse(readFileSync(join(HERE, path), 'utf8'));

const FULL_TABLES = ['fr', 'de', 'it', 'es', 'pt-PT', 'pt-BR', 'pl'];
const SERVER_MESSAGES = readJson('server-messages.json');
const STATIC_WORDS = readJson('static-words.json');
// The product's name is the same in every language.
const PRODUCT_NAMES = ['Orvella! Rezevo', 'Rezevo'];
// Names the server stores in a company's data (its starting payment methods,
// an imported opening balance's details); TD shows them translated.
const STORED_NAMES = ['Cash', 'Cheque', 'Bank transfer', 'Opening balance'];
// Words whose American wording differs; keys holding them need an en-US entry.
const BRITISH = /\b(colours?|cheques?|postcodes?|county|town|fortnight(ly)?|cancelled|centre|licence)\b/i;

const code = clientKeys(CLIENT);
const used = new Set([...code.keys.keys(), ...STATIC_WORDS, ...SERVER_MESSAGES, ...STORED_NAMES]);
const own = (table, key) => Object.prototype.hasOwnProperty.call(table, key);

// The wordings of an entry: a Polish plural holds two, split at "|".
const formsOf = (lang, key, value) => (lang === 'pl' && code.plurals.has(key) ? value.split('|') : [value]);

function problemsOf(lang, table) {
  const entries = Object.entries(table);
  return {
    unused: entries.filter(([k]) => !used.has(k)).map(([k]) => k),
    holes: entries.filter(([k, v]) => formsOf(lang, k, v).some((f) => holesOf(f) !== holesOf(k))).map(([k]) => k),
    blank: entries.filter(([k, v]) => formsOf(lang, k, v).some((f) => !f.trim() || f.includes('|'))).map(([k]) => k),
  };
}

test('every key passed through a variable is marked where it is written', () => {
  assert.deepEqual(code.unmarked, [], 'mark the keys with /* i18n */ or say where they are with an i18n: comment');
});

test('the static word list is the page skeleton’s own words', () => {
  const page = [...pageWords(readFileSync(join(CLIENT, 'assets/index.html'), 'utf8'))];
  assert.deepEqual([...STATIC_WORDS].sort(), page.filter((w) => !PRODUCT_NAMES.includes(w)).sort());
});

for (const lang of FULL_TABLES) {
  test(`${lang}: every key, none unused, the same holes`, () => {
    const table = readJson(`lang/${lang}.json`);
    const missing = [...used].filter((k) => !own(table, k));
    assert.deepEqual({ missing, ...problemsOf(lang, table) }, { missing: [], unused: [], holes: [], blank: [] });
  });
}

test('pl: every plural shown with a count has its two forms', () => {
  const pl = readJson('lang/pl.json');
  const single = [...code.plurals].filter((k) => own(pl, k) && pl[k].split('|').length !== 2);
  assert.deepEqual(single, []);
});

test('en-US holds only the American wording of keys in use', () => {
  const table = readJson('lang/en-US.json');
  assert.deepEqual(problemsOf('en-US', table), { unused: [], holes: [], blank: [] });
  assert.deepEqual(Object.entries(table).filter(([k, v]) => k === v).map(([k]) => k), [], 'an entry equal to its key');
  const british = [...used].filter((k) => BRITISH.test(k) && !own(table, k));
  assert.deepEqual(british, [], 'British wording without an American entry');
});

test('each table file is sorted by key and written one entry a line', () => {
  for (const lang of [...FULL_TABLES, 'en-US']) {
    const text = readFileSync(join(HERE, `lang/${lang}.json`), 'utf8');
    const table = JSON.parse(text);
    const sorted = Object.fromEntries(Object.keys(table).sort().map((k) => [k, table[k]]));
    assert.equal(text.trimEnd(), JSON.stringify(sorted, null, 1), lang);
  }
});
