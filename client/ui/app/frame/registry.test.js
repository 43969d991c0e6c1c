import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ADMINS, SIGNED_IN, actionFor, changeFor, registerScreens, screenShown, sectionsFor, withRoles } from './registry.js';
import { UI } from './state.js';

globalThis.T = (s) => s;
const run = () => {};
const el = (selector) => ({ matches: (s) => s.split(',').map((x) => x.trim()).includes(selector) });

registerScreens([
  { name: 'signin', view: 'signin', roles: ['guest'], actions: { forgot: run } },
  { name: 'areas', view: 'rounds', label: () => 'Areas', roles: ADMINS, key: '1' },
  {
    name: 'schedule',
    view: 'work',
    label: () => 'Schedule',
    roles: SIGNED_IN,
    home: true,
    actions: { sheet: run, ...withRoles(ADMINS, { addto: run }), ...withRoles(ADMINS, { newws: run }, { fallback: true }) },
    changes: [{ on: '#wd', run, redraw: 'forced' }],
  },
  { name: 'settings', view: 'settings', label: () => 'Settings', roles: ADMINS, phone: false },
  { name: 'sheets', roles: ADMINS, actions: { newws: { run, redraw: 'none' } } },
]);

test('an action or change is found only for the roles it names, with its redraw', () => {
  const cases = [
    ['sheet', 'worker', 'screen'],
    ['sheet', 'admin', 'screen'],
    ['sheet', 'guest', null],
    ['addto', 'worker', null],
    ['addto', 'admin', 'screen'],
    ['forgot', 'guest', 'screen'],
    ['forgot', 'admin', null],
    ['newws', 'admin', 'none'], // the real action replaced the fallback registered before it
    ['nothing', 'admin', null],
  ];
  for (const [name, role, redraw] of cases) assert.equal(actionFor(name, role)?.redraw ?? null, redraw, `${name} for ${role}`);
  assert.equal(changeFor(el('#wd'), 'worker')?.redraw, 'forced');
  assert.equal(changeFor(el('#other'), 'worker'), null);
});

test('two real actions of one name stop the start', () => {
  assert.throws(() => registerScreens([{ name: 'again', roles: ADMINS, actions: { addto: run } }]), /action addto: in schedule and again/);
  assert.throws(() => registerScreens([{ name: 'bad', roles: ADMINS, actions: { x: { run, redraw: 'soon' } } }]), /bad: action x/);
});

test('sections follow the list, the roles and the phone width; the home screen stands in', () => {
  const views = (role, phone) => sectionsFor(role, phone).map((s) => s.view);
  assert.deepEqual(views('admin', false), ['rounds', 'work', 'settings']);
  assert.deepEqual(views('admin', true), ['rounds', 'work']);
  assert.deepEqual(views('worker', false), ['work']);
  assert.deepEqual(views('guest', false), []);
  const shown = [
    ['settings', 'admin', false, 'settings'],
    ['settings', 'admin', true, 'work'],
    ['rounds', 'worker', false, 'work'],
    ['work', 'guest', false, 'signin'],
  ];
  for (const [view, role, phone, want] of shown) {
    UI.view = view;
    assert.equal(screenShown(role, phone).view, want, `${view} for ${role}${phone ? ' on a phone' : ''}`);
  }
});
