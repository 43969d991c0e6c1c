// Every text colour on every background it is drawn on, in every theme: at
// least 4.5:1, or 3:1 for large text (18.66 px bold or 24 px).

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { contrast, themeColours } from './contrast.js';

const CSS = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../client/assets/style/theme.css'), 'utf8');
const THEMES = ['', 'teal', 'slate', 'forest', 'colourblind'];

const SHEET_TINTS = ['over-sh', 'today-sh', 'week-sh', 'next-sh', 'later-sh'];
const LIST_TINTS = ['over-ch', 'today-ch', 'week-ch', 'next-ch', 'later-ch'];
const PLAIN = ['paper', 'panel', 'band'];
const DONE_ROW = '#e3f0ea';
const NOT_DONE_ROW = '#fbf3dc';
const ROW_HEADING = '#f2f5f5';
const ROW_TEXT = '#1b2a2c';

// [what, text, backgrounds, large]
const PAIRS = [
  ['text', 'ink', [...PLAIN, 'line-2', 'accent-wash', 'debt-wash', NOT_DONE_ROW]],
  ['secondary text', 'muted', [...PLAIN, 'line-2', 'accent-wash', DONE_ROW, NOT_DONE_ROW]],
  ['secondary text on tinted rows', 'muted-ink', [...SHEET_TINTS, ...LIST_TINTS, DONE_ROW, NOT_DONE_ROW]],
  ['table headings, hints, zero amounts', 'faint-ink', [...PLAIN, ROW_HEADING, ...SHEET_TINTS]],
  ['accent text and amounts', 'accent-ink', [...PLAIN, 'line-2', 'accent-wash', ...SHEET_TINTS, DONE_ROW]],
  ['amounts owed', 'debt-ink', [...PLAIN, 'debt-wash', ...SHEET_TINTS, DONE_ROW]],
  ['credits', 'credit-ink', [...PLAIN, 'accent-wash', ...SHEET_TINTS, DONE_ROW]],
  ['active, done, paid', 'ok-ink', [...PLAIN, '#eaf6ee']],
  ['main buttons', '#ffffff', ['accent', 'accent-ink']],
  ['badges and danger buttons', '#ffffff', ['ok-ink', 'debt-ink']],
  ['toast', '#ffffff', ['ink']],
  ['error bar', '#ffffff', ['#9b2c2c']],
  ['schedule rows', ROW_TEXT, [...SHEET_TINTS, ...LIST_TINTS, DONE_ROW, NOT_DONE_ROW, ROW_HEADING]],
  ...['over', 'today', 'week', 'next'].map((due) => [`due-list group rows (${due})`, `${due}-ink`, [due]]),
  ['sync pill: synced', '#1d6b3a', ['#eaf6ee']],
  ['sync pill: busy', '#7a5a00', ['#fff6dc']],
  ['sync pill: offline', '#9b2c2c', ['#fdecec']],
  ['sending chip', '#7a5b00', ['#fff3cf']],
  ['screen title', 'ink', PLAIN, 'large'],
];

const colours = themeColours(CSS, THEMES);

test('the style sheet gives every theme every colour the pairs name', () => {
  const names = new Set(PAIRS.flatMap(([, fg, bgs]) => [fg, ...bgs]).filter((c) => !c.startsWith('#')));
  const missing = THEMES.flatMap((t) => [...names].filter((n) => !colours[t][n]).map((n) => `${t || 'default'}: --${n}`));
  assert.deepEqual(missing, []);
});

test('every text and background pair of every theme reaches the contrast minimum', () => {
  const failures = [];
  for (const theme of THEMES) {
    const value = (c) => (c.startsWith('#') ? c : colours[theme][c]);
    for (const [what, fg, bgs, large] of PAIRS) {
      const least = large ? 3 : 4.5;
      for (const bg of bgs) {
        const ratio = contrast(value(fg), value(bg));
        if (ratio < least) failures.push(`${theme || 'default'}: ${what}, ${fg} on ${bg} ${ratio.toFixed(2)}:1`);
      }
    }
  }
  assert.deepEqual(failures, []);
});

test('the contrast measure agrees with known ratios', () => {
  const cases = [['#000000', '#ffffff', 21], ['#ffffff', '#ffffff', 1], ['#767676', '#ffffff', 4.54], ['#777', 'white', 4.48]];
  for (const [a, b, want] of cases) assert.equal(Math.round(contrast(a, b) * 100) / 100, want, `${a} on ${b}`);
});
