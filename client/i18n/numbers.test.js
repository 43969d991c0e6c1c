import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from './create.js';

const CUR = { 'en-GB': 'GBP', 'en-US': 'USD', de: 'EUR', fr: 'EUR', es: 'EUR', it: 'EUR', 'pt-PT': 'EUR', 'pt-BR': 'BRL', pl: 'PLN', pseudo: 'GBP' };
const fmt = (lang) => createI18n({ lang, curId: CUR[lang] });
const NB = '\u00A0';

test('fmtAmt and gbp follow each language layout', () => {
  const cases = [
    ['en-GB', 123456, '1,234.56', '£1,234.56'],
    ['en-GB', -123450, '1,234.50', '−£1,234.50'],
    ['en-GB', -5, '0.05', '−£0.05'],
    ['en-GB', 0, '0.00', '£0.00'],
    ['en-GB', undefined, '0.00', '£0.00'],
    ['en-GB', 12345678901, '123,456,789.01', '£123,456,789.01'],
    ['en-US', 99999, '999.99', '$999.99'],
    ['de', 123456, '1.234,56', '1.234,56 €'],
    ['de', -123450, '1.234,50', '−1.234,50 €'],
    ['es', 123456, '1234,56', '1234,56 €'],
    ['es', 100000, '1000,00', '1000,00 €'],
    ['es', 1000000, '10.000,00', '10.000,00 €'],
    ['fr', 123456, '1 234,56', '1 234,56 €'],
    ['pt-PT', 1234567, '12 345,67', '12 345,67 €'],
    ['pt-BR', 123450, '1.234,50', 'R$ 1.234,50'],
    ['pl', 1250, '12,50', '12,50 zł'],
    ['pl', 1234567, `12${NB}345,67`, `12${NB}345,67 zł`],
    ['pseudo', 123456, '1,234.56', '£1,234.56'],
    ['en-GB', 10.6, '0.11', '£0.11'],
  ];
  for (const [lang, pence, amt, money] of cases) {
    assert.equal(fmt(lang).fmtAmt(pence), amt, `fmtAmt ${lang} ${pence}`);
    assert.equal(fmt(lang).gbp(pence), money, `gbp ${lang} ${pence}`);
  }
  assert.equal(createI18n({ lang: 'de', curId: 'GBP' }).gbp(100), '1,00 £');
});

test('fmtInt groups whole numbers', () => {
  const cases = [['en-GB', 999, '999'], ['en-GB', 1234, '1,234'], ['en-GB', -1234, '-1,234'], ['en-GB', -123, '-123'],
    ['en-GB', 1234567.6, '1,234,568'], ['es', 1234, '1234'], ['es', -1234, '-1.234'], ['es', 12345, '12.345'], ['pl', 12345, `12${NB}345`], ['en-GB', undefined, '0']];
  for (const [lang, n, want] of cases) assert.equal(fmt(lang).fmtInt(n), want, `${lang} ${n}`);
});

test('parseAmt reads typed amounts in any layout', () => {
  const cases = [
    ['en-GB', '£1,234.50', 1234.5], ['de', '£1,234.50', 1234.5],
    ['en-GB', '1.234,50', 1234.5], ['de', '1.234,50 €', 1234.5],
    ['en-GB', '12,5', 12.5], ['de', '12,5', 12.5],
    ['en-GB', '1,234', 1234], ['fr', '1,234', 1.234], ['en-GB', '1,234,567', 1234567],
    ['de', '1.234', 1234], ['en-GB', '1.234', 1.234], ['en-GB', '12.50', 12.5], ['de', '12.50', 12.5],
    ['pl', `12${NB}345,67 zł`, 12345.67], ['pt-BR', 'R$ 1.234,50', 1234.5], ['fr', '1\u202F234,5', 1234.5],
    ['en-GB', '-5', -5], ['en-GB', '-1,234', -1234], ['en-GB', '-1,234,567', -1234567], ['de', '-1.234', -1234],
    ['es', '-12.345', -12345], ['de', '-1.234,50', -1234.5], ['en-GB', '-£1,234.50', -1234.5], ['fr', '-1,234', -1.234],
    ['en-GB', '-1.234', -1.234], ['en-GB', '--1,234', NaN], ['en-GB', '1,234-', NaN], ['en-GB', '−5', NaN], ['en-GB', 'abc', NaN], ['en-GB', '', NaN],
    ['en-GB', undefined, NaN], ['en-GB', '  ', NaN], ['en-GB', '.5', 0.5], ['en-GB', '5.', NaN], ['en-GB', '1-2', NaN],
  ];
  for (const [lang, text, want] of cases) {
    const got = fmt(lang).parseAmt(text);
    if (Number.isNaN(want)) assert.ok(Number.isNaN(got), `${lang} ${text} -> ${got}`);
    else assert.equal(got, want, `${lang} ${text}`);
  }
});

test('amount boxes suit the decimal mark', () => {
  assert.equal(fmt('en-GB').amtField(1250), '12.50');
  assert.equal(fmt('de').amtField(1250), '12,50');
  assert.equal(fmt('de').amtField(-123456), '-1234,56');
  assert.equal(fmt('en-GB').amtField(undefined), '0.00');
  assert.match(fmt('en-GB').amtAttrs(0), /type="number".*step="0.01".*min="0"/);
  assert.match(fmt('fr').amtAttrs(0), /type="text".*inputmode="decimal".*autocomplete="off"/);
});
