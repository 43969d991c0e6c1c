import assert from 'node:assert/strict';
import { test } from 'node:test';
import { holesOf, keysOfSource, pageWords } from './keys.js';

const found = (source) => {
  const { keys, plurals, unmarked } = keysOfSource(source);
  return { keys: [...keys.keys()].sort(), plurals: [...plurals].sort(), unmarked: unmarked.length };
};

test('the extractor finds literal keys, marked keys and unmarked variables', () => {
  const cases = [
    ["T('Save'); globalThis.T(`Close`, { a: 1 });", ['Close', 'Save'], [], 0],
    ["Tn(n, '{n} job', '{n} jobs', { x });", ['{n} job', '{n} jobs'], ['{n} jobs'], 0],
    ["const A = /* i18n */ ['Mon', 'Tue']; T(A[d]);", ['Mon', 'Tue'], [], 0],
    ["const K = /* i18n */ { 'c-x': 'Visit', payment: 'Payment' }; T(K[k] ?? k);", ['Payment', 'Visit'], [], 0],
    ["const D = /* i18n */ ['Monday']; D.map((d) => T(d));", ['Monday'], [], 0],
    ["f(x, /* i18n */ 'Written off');", ['Written off'], [], 0],
    ['T(label);', [], [], 1],
    ["T(`Hi ${name}`); T(a ? 'A' : 'B');", [], [], 2],
    ['// i18n: the caller marks them\nT(label);', [], [], 0],
    ['TS(job.status); TD(m.name); trMsg(e.message);', [], [], 0],
    ['function T(k) { return globalThis.T(k); }', [], [], 0],
    ["const o = { go: () => T('Go') }; x.T('Up');", ['Go', 'Up'], [], 0],
  ];
  for (const [source, keys, plurals, unmarked] of cases) {
    assert.deepEqual(found(source), { keys, plurals, unmarked }, source);
  }
});

test('the page words are its text and labelling attributes, outside scripts', () => {
  const html = `<html><head><title>Tab</title></head><body>
  <nav aria-label="Sections"  title=""></nav><footer>  ©  2026
   Orvella </footer><img alt="Logo"><input placeholder="Find"><script>var x = "<b>no</b>";</script></body></html>`;
  assert.deepEqual([...pageWords(html)].sort(), ['Find', 'Logo', 'Sections', '© 2026 Orvella']);
});

test('holes are compared by name, whatever their order or repeats', () => {
  assert.equal(holesOf('{b} of {a}, {a}'), holesOf('{a} {b}'));
  assert.notEqual(holesOf('{n} job'), holesOf('{count} job'));
  assert.equal(holesOf('no holes'), '');
});
