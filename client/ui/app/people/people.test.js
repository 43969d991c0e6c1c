import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { staffChoice } from './choice.js';
import { checkPerson } from './addform.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }));

const STAFF = [
  { id: 'amy', name: 'Amy', role: 'worker' },
  { id: 'ben', name: 'Ben', role: 'worker' },
  { id: 'boss', name: 'Boss', role: 'admin' },
];
const NAMES = { amy: 'Amy', ben: 'Ben', boss: 'Boss', gone: 'Gus' };
const sheet = (name, holders) => ({ uuid: name, name, holders });

// What a person sees: each entry as "label" with * when chosen and ! when it
// cannot be chosen, then the caption, the label and the People button's count.
function shown(targets, ticked) {
  const c = staffChoice(targets, ticked, STAFF, (id) => NAMES[id] ?? null);
  const entries = c.entries.map((e) => `${e.label}${e.selected ? '*' : ''}${e.disabled ? '!' : ''}`);
  return { entries, caption: c.caption, label: c.label, title: c.title, holders: c.holders };
}

test('the staff choice: entries, caption and label for none, one, several equal and several different holders', () => {
  const cases = [
    {
      what: 'the open worksheet, held by nobody',
      targets: [sheet('North', [])],
      ticked: 0,
      want: { entries: ['Unassigned*', 'Amy', 'Ben', 'Several people…'], caption: 'Staff member for this worksheet',
        label: 'Staff member for North', title: 'Who works this worksheet', holders: 0 },
    },
    {
      what: 'one ticked worksheet held by one staff member',
      targets: [sheet('North', ['ben'])],
      ticked: 1,
      want: { entries: ['Unassigned', 'Amy', 'Ben*', 'Several people…'], caption: 'Staff member for North',
        label: 'Staff member for North', title: 'Who works this worksheet', holders: 1 },
    },
    {
      what: 'a worksheet held only by an admin shows the admin chosen',
      targets: [sheet('North', ['boss'])],
      ticked: 0,
      want: { entries: ['Unassigned', 'Amy', 'Ben', 'Boss*', 'Several people…'], caption: 'Staff member for this worksheet',
        label: 'Staff member for North', title: 'Who works this worksheet', holders: 1 },
    },
    {
      what: 'a removed holder is named by the known names',
      targets: [sheet('North', ['gone'])],
      ticked: 0,
      want: { entries: ['Unassigned', 'Amy', 'Ben', 'Gus*', 'Several people…'], caption: 'Staff member for this worksheet',
        label: 'Staff member for North', title: 'Who works this worksheet', holders: 1 },
    },
    {
      what: 'three holders',
      targets: [sheet('North', ['amy', 'ben', 'boss'])],
      ticked: 0,
      want: { entries: ['Unassigned', 'Amy', 'Ben', '3 people*', 'Several people…'], caption: 'Staff member for this worksheet',
        label: 'Staff member for North', title: 'Who works this worksheet', holders: 3 },
    },
    {
      what: 'several ticked worksheets with the same holders, in any order',
      targets: [sheet('North', ['amy', 'ben']), sheet('South', ['ben', 'amy'])],
      ticked: 2,
      want: { entries: ['Unassigned', 'Amy', 'Ben', '2 people*'], caption: 'Staff member for the 2 ticked worksheets',
        label: 'Staff member for 2 ticked worksheets', title: 'Gives all 2 ticked worksheets to this staff member', holders: null },
    },
    {
      what: 'several ticked worksheets held by one and the same person',
      targets: [sheet('North', ['amy']), sheet('South', ['amy']), sheet('East', ['amy'])],
      ticked: 3,
      want: { entries: ['Unassigned', 'Amy*', 'Ben'], caption: 'Staff member for the 3 ticked worksheets',
        label: 'Staff member for 3 ticked worksheets', title: 'Gives all 3 ticked worksheets to this staff member', holders: null },
    },
    {
      what: 'several ticked worksheets with different holders',
      targets: [sheet('North', ['amy']), sheet('South', ['ben'])],
      ticked: 2,
      want: { entries: ['Different staff*!', 'Unassigned', 'Amy', 'Ben'], caption: 'Staff member for the 2 ticked worksheets',
        label: 'Staff member for 2 ticked worksheets', title: 'Gives all 2 ticked worksheets to this staff member', holders: null },
    },
    {
      what: 'one held, one unheld',
      targets: [sheet('North', ['amy']), sheet('South', [])],
      ticked: 2,
      want: { entries: ['Different staff*!', 'Unassigned', 'Amy', 'Ben'], caption: 'Staff member for the 2 ticked worksheets',
        label: 'Staff member for 2 ticked worksheets', title: 'Gives all 2 ticked worksheets to this staff member', holders: null },
    },
  ];
  for (const c of cases) assert.deepEqual(shown(c.targets, c.ticked), c.want, c.what);
});

test('a worksheet with no name is called "worksheet" in the label', () => {
  assert.equal(staffChoice([sheet('', [])], 0, STAFF, () => null).label, 'Staff member for worksheet');
});

test('"Add a person" refuses before sending: the first field that fails, with its sentence', () => {
  const ok = { name: 'Sam', email: 'sam@example.com', password: '0123456789' };
  const cases = [
    [{}, null],
    [{ name: '' }, ['nuName', 'Enter a name.']],
    [{ email: '' }, ['nuEmail', 'Enter an email address.']],
    [{ email: 'sam@example' }, ['nuEmail', 'Enter a valid email address.']],
    [{ email: 'sam example.com' }, ['nuEmail', 'Enter a valid email address.']],
    [{ password: '012345678' }, ['nuPass', 'The temporary password needs at least 10 characters.']],
    [{ name: '', password: '' }, ['nuName', 'Enter a name.']],
  ];
  for (const [change, want] of cases) assert.deepEqual(checkPerson({ ...ok, ...change }), want, JSON.stringify(change));
});
