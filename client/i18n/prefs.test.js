import assert from 'node:assert/strict';
import { test } from 'node:test';
import { currencyFor } from './languages.js';
import { loadChoice, storeCurrency, storeLang } from './prefs.js';

const memory = (init = {}) => {
  const m = new Map(Object.entries(init));
  return { getItem: (k) => m.get(k) ?? null, setItem: (k, v) => m.set(k, String(v)), m };
};

test('the stored choice falls back to British English and pounds', () => {
  assert.deepEqual(loadChoice(memory()), { lang: 'en-GB', curId: 'GBP', cursym: '£' });
  assert.deepEqual(loadChoice(memory({ 'blsync.lang': 'xx', 'blsync.currency': 'JPY' })), { lang: 'en-GB', curId: 'GBP', cursym: '£' });
  assert.deepEqual(loadChoice(memory({ 'blsync.lang': 'pseudo', 'blsync.currency': 'PLN' })), { lang: 'pseudo', curId: 'PLN', cursym: 'zł' });
  const broken = { getItem() { throw new Error('denied'); }, setItem() { throw new Error('denied'); } };
  assert.equal(loadChoice(broken).lang, 'en-GB');
  assert.equal(storeLang(broken, 'de'), true);
});

test('the money symbol follows the language until picked by hand', () => {
  const s = memory();
  assert.equal(storeLang(s, 'de'), true);
  assert.equal(s.m.get('blsync.currency'), 'EUR');
  assert.equal(storeLang(s, 'es'), true);
  assert.equal(s.m.get('blsync.currency'), 'GBP');
  assert.equal(storeCurrency(s, 'XXX'), false);
  assert.equal(storeCurrency(s, 'GBP'), true);
  storeLang(s, 'de');
  assert.equal(s.m.get('blsync.lang'), 'de');
  assert.equal(s.m.get('blsync.currency'), 'GBP');
  assert.equal(storeLang(s, 'pseudo'), false);
  assert.equal(s.m.get('blsync.lang'), 'de');
  const usual = { 'en-GB': 'GBP', 'en-US': 'USD', 'pt-BR': 'BRL', pl: 'PLN', fr: 'EUR', de: 'EUR', it: 'EUR', 'pt-PT': 'EUR', es: 'GBP', zz: 'GBP' };
  for (const [lang, cur] of Object.entries(usual)) assert.equal(currencyFor(lang), cur, lang);
});
