import assert from 'node:assert/strict';
import { test } from 'node:test';
import { LANG_TABLES, SERVER_MESSAGES, STATIC_WORDS } from './data.js';

const holes = (s) => [...s.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort().join(',');

test('the fixed lists and tables keep their shape', () => {
  // 84 sentences, plus the sign-up limit's and the two refused removals of a list entry in use.
  assert.equal(SERVER_MESSAGES.length, 87);
  assert.equal(SERVER_MESSAGES.filter((s) => s.includes('{')).length, 6);
  assert.equal(Object.keys(LANG_TABLES['en-US']).length, 14);
  assert.equal(STATIC_WORDS.length, 3);
  for (const [lang, table] of Object.entries(LANG_TABLES)) {
    for (const [key, value] of Object.entries(table)) {
      assert.equal(typeof value, 'string', `${lang}: ${key}`);
      for (const form of lang === 'pl' ? value.split('|') : [value]) {
        assert.equal(holes(form), holes(key), `${lang} keeps the holes of "${key}"`);
      }
    }
  }
});
