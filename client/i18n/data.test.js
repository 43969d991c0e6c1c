import assert from 'node:assert/strict';
import { test } from 'node:test';
import { LANG_TABLES, SERVER_MESSAGES, STATIC_WORDS } from './data.js';

// What each table holds and its holes are checked against the code in coverage.test.js.
test('the fixed lists keep their shape and every language has its table', () => {
  // 84 sentences, the sign-up limit's, and every other refusal the server can send
  // (server-messages.test.js reads them from its sources).
  assert.equal(SERVER_MESSAGES.length, 190);
  assert.equal(SERVER_MESSAGES.filter((s) => s.includes('{')).length, 43);
  assert.equal(STATIC_WORDS.length, 3);
  assert.deepEqual(Object.keys(LANG_TABLES), ['en-US', 'fr', 'de', 'it', 'es', 'pt-PT', 'pt-BR', 'pl']);
  for (const [lang, table] of Object.entries(LANG_TABLES)) {
    for (const [key, value] of Object.entries(table)) assert.equal(typeof value, 'string', `${lang}: ${key}`);
  }
});
