import assert from 'node:assert/strict';
import { test } from 'node:test';
import { SERVER_MESSAGES } from './data.js';
import { createI18n } from './create.js';

const tables = {
  fr: { '{n} customer': '{n} client', '{n} customers': '{n} clients', 'role must be one of {roles}': 'le rôle doit être {roles}' },
  'pt-BR': { '{n} customer': '{n} cliente', '{n} customers': '{n} clientes' },
  'pt-PT': { '{n} customer': '{n} cliente', '{n} customers': '{n} clientes' },
  pl: { '{n} customer': '{n} klient', '{n} customers': '{n} klienci|{n} klientów' },
  de: { Save: 'Speichern', 'your role ({role}) cannot do this': 'Ihre Rolle ({role}) darf das nicht' },
};
const make = (lang) => createI18n({ lang, tables: { ...tables, 'en-GB': { Save: 'NO' } }, serverMessages: SERVER_MESSAGES });

test('T looks up the key, fills holes and marks pseudo text', () => {
  assert.equal(make('en-GB').T('Save'), 'Save');
  assert.equal(make('de').T('Save'), 'Speichern');
  assert.equal(make('de').T('Cancel'), 'Cancel');
  const { T } = make('en-GB');
  assert.equal(T('{n} week(s)', { n: 4 }), '4 week(s)');
  assert.equal(T('{n} week(s)'), '{n} week(s)');
  assert.equal(T('{a} and {b}', { a: 0, b: null }), '0 and {b}');
  assert.equal(T('{a}', { a: '<b>' }), '<b>');
  const p = make('pseudo');
  assert.equal(p.T('Save'), '⟦Save⟧');
  assert.equal(p.Tn(2, 'one', '{n} many'), '⟦2 many⟧');
  assert.equal(p.TD('Cash'), 'Cash');
  assert.equal(make('de').TS(''), '');
  assert.equal(make('de').TS('Save'), 'Speichern');
});

test('TD translates only names that are table keys', () => {
  const de = createI18n({ lang: 'de', tables: { de: { Cash: 'Bar' } } });
  assert.equal(de.TD('Cash'), 'Bar');
  assert.equal(de.TD('Barter'), 'Barter');
  assert.equal(de.TD(''), '');
  assert.equal(createI18n({ lang: 'en-GB', tables: { 'en-GB': { Cash: 'x' } } }).TD('Cash'), 'Cash');
});

test('Tn chooses singular and plural by each language rule', () => {
  const cases = [
    ['en-GB', 0, '0 customers'], ['en-GB', 1, '1 customer'], ['en-GB', 2, '2 customers'],
    ['fr', 0, '0 client'], ['fr', 1, '1 client'], ['fr', 2, '2 clients'],
    ['pt-BR', 0, '0 cliente'], ['pt-PT', 0, '0 clientes'], ['pt-PT', 1, '1 cliente'],
    ['pl', 1, '1 klient'],
    ...[2, 3, 4, 22, 104].map((n) => ['pl', n, `${n} klienci`]),
    ...[0, 5, 11, 12, 13, 14, 21, 112].map((n) => ['pl', n, `${n} klientów`]),
  ];
  for (const [lang, n, want] of cases) {
    assert.equal(make(lang).Tn(n, '{n} customer', '{n} customers'), want, `${lang} ${n}`);
  }
  const onlyOne = createI18n({ lang: 'pl', tables: { pl: { '{n} days': '{n} dni' } } });
  assert.equal(onlyOne.Tn(3, '{n} day', '{n} days'), '3 dni');
  assert.equal(make('en-GB').Tn(3, '{n} of {who}', '{n} of {who}', { who: 'Ann', n: 9 }), '3 of Ann');
});

test('trMsg recognises server sentences with values inside', () => {
  const de = make('de');
  assert.equal(de.trMsg('your role (worker) cannot do this'), 'Ihre Rolle (worker) darf das nicht');
  assert.equal(make('fr').trMsg('role must be one of admin, worker'), 'le rôle doit être admin, worker');
  assert.equal(make('fr').trMsg('role must be one of a\nb'), 'le rôle doit être a\nb');
  assert.equal(make('en-GB').trMsg('this app version is too old; please update (needs data schema >= 3)'),
    'this app version is too old; please update (needs data schema >= 3)');
  assert.equal(make('de').trMsg('wrong email or password'), 'wrong email or password');
  assert.equal(make('de').trMsg('something unknown (x)'), 'something unknown (x)');
  assert.equal(make('de').trMsg(''), '');
  assert.equal(make('de').trMsg(undefined), undefined);
  assert.equal(make('de').trMsg(404), '404');
  assert.equal(make('pseudo').trMsg('wrong email or password'), '⟦wrong email or password⟧');
  assert.equal(make('pseudo').trMsg('your role (x) cannot do this'), '⟦your role (x) cannot do this⟧');
  // a pattern's literal parts are not regular-expression syntax
  assert.equal(make('de').trMsg('your role (worker) cannot do thisX'), 'your role (worker) cannot do thisX');
});
