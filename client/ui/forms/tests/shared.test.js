import assert from 'node:assert/strict';
import { test } from 'node:test';
import { L, amtOpts, options, val } from '../shared/fields.js';
import { STATUSES, patchOf, poundsToPence, same, strip } from '../shared/patch.js';
import { dialog, page } from './page.js';

test('patchOf sends only what changed, emptied fields as null, and compares lists whole', () => {
  page([]);
  const cases = [
    ['nothing changed', { a: 'x', n: 4 }, { a: 'x', n: 4 }, {}],
    ['keys only stored are ignored', { a: 'x', b: 'y' }, { a: 'x' }, {}],
    ['emptied text is cleared', { a: 'x' }, { a: '' }, { a: null }],
    ['absent and empty are the same', {}, { a: '' }, {}],
    ['null and empty are the same', { a: null }, { a: '' }, {}],
    ['a new value', { a: 'x' }, { a: 'z' }, { a: 'z' }],
    ['the number 4 and the text 4 differ', { n: 4 }, { n: '4' }, { n: '4' }],
    ['false is a value', {}, { f: false }, { f: false }],
    ['lists compare whole', { d: [1, 3] }, { d: [1, 3] }, {}],
    ['list order matters', { d: [1, 3] }, { d: [3, 1] }, { d: [3, 1] }],
    ['an empty list is not absent', {}, { d: [] }, { d: [] }],
    ['no stored record', undefined, { a: 'x', b: '' }, { a: 'x' }],
  ];
  for (const [why, stored, next, want] of cases) assert.deepEqual(patchOf(stored, next), want, why);
  assert.equal(same([1], [1]), true);
  assert.equal(same(undefined, null), false, 'only lists are compared as their serialised form');
  assert.deepEqual(strip({ a: '', b: null, c: undefined, d: 0, e: false, f: 'x' }), { d: 0, e: false, f: 'x' });
  assert.deepEqual(STATUSES, ['Active', 'Quote', 'On Hold', 'Suspended', 'InActive']);
});

test('amounts typed are read into whole pence by the language of the device', () => {
  const cases = [
    ['en-GB', '12.50', 1250],
    ['en-GB', '12.5', 1250],
    ['en-GB', '0.015', 2],
    ['en-GB', '', NaN],
    ['en-GB', 'abc', NaN],
    ['en-GB', '-3', -300],
    ['de', '12,50', 1250],
    ['fr', '1 234,56', 123456],
  ];
  for (const [lang, text, want] of cases) {
    page([], lang);
    assert.deepEqual(poundsToPence(text), want, `${lang} ${text}`);
  }
});

test('boxes: labelled inputs escape their values, amount boxes follow the decimal mark', () => {
  page([]);
  assert.equal(
    L('Name', 'f_x', 'a "b" <c>'),
    '<label class="field"><span>Name</span><input type="text" maxlength="200" id="f_x" name="f_x" value="a &quot;b&quot; &lt;c&gt;"></label>',
  );
  assert.match(L('Post', 'f_p', null, { maxlength: 20 }), /maxlength="20"[^>]*value=""/);
  assert.deepEqual(amtOpts(), { type: 'number', step: '0.01', min: '0', inputmode: 'decimal' });
  page([], 'de');
  assert.deepEqual(amtOpts({ id: 'x' }), { type: 'text', inputmode: 'decimal', autocomplete: 'off', id: 'x' });
  const recs = [{ uuid: 'a', data: { name: 'North' } }, { uuid: 'b', data: { name: 'S&uth' } }];
  assert.equal(options(recs, 'b', '— none —'), '<option value="">— none —</option><option value="a">North</option><option value="b" selected>S&amp;uth</option>');
  const dlg = dialog({ t: '  Ann  ', c: true, u: false });
  assert.deepEqual([val(dlg, 't'), val(dlg, 'c'), val(dlg, 'u'), val(dlg, 'missing')], ['Ann', true, false, '']);
});
