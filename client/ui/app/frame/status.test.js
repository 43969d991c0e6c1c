import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createI18n } from '../../../i18n/create.js';
import { bannersFor } from './banners.js';
import { esc } from './esc.js';
import { screenKey } from './screenkey.js';
import { loadingHTML, loadingLine } from './loading.js';
import { lastSyncText, syncStatusInfo } from './syncstatus.js';
import { UPD } from './update.js';

Object.assign(globalThis, createI18n({ lang: 'en-GB' }));

const now = new Date(2026, 2, 6, 9, 0);
const today1403 = new Date(2026, 2, 6, 14, 3).getTime();
const yesterday = new Date(2026, 2, 5, 14, 3).getTime();

test('the sync status says where this device stands', () => {
  const cases = [
    [{ syncing: true, online: true }, 0, 'Syncing…', 'busy', 'Fetching your data for the first time'],
    [{ online: false, lastSync: today1403 }, 3, 'Offline · 14:03', 'off', 'No connection to the server. Last synced 14:03.'],
    [{ online: false }, 0, 'Offline', 'off', 'No connection to the server yet.'],
    [{ online: false, serverBusy: true, lastSync: today1403 }, 2, 'Server busy', 'busy', 'The server is busy; your changes are kept and will be sent.'],
    [{ online: true, lastSync: yesterday }, 1, 'Sending · 5 Mar 14:03', 'busy', '1 change still to reach the server. Last synced 5 Mar 14:03.'],
    [{ online: true }, 2, 'Sending', 'busy', '2 changes still to reach the server. Last synced never.'],
    [{ online: true, syncing: true, lastSync: today1403 }, 0, 'Synced 14:03', 'ok', 'Everything on this device has reached the server. Last synced 14:03.'],
    [{ online: true }, 0, 'Syncing…', 'busy', 'Fetching your data'],
  ];
  for (const [S, pending, text, mark, tip] of cases) {
    assert.deepEqual(syncStatusInfo(S, pending, now), { text, mark, tip }, JSON.stringify(S));
  }
});

test('an old sync shows its date without the year in every layout', () => {
  const cases = [['en-GB', '5 Mar 14:03'], ['en-US', 'Mar 5 2:03 PM'], ['de', '5. Mar 14:03']];
  for (const [lang, want] of cases) {
    Object.assign(globalThis, createI18n({ lang }));
    assert.equal(lastSyncText(yesterday, now), want, lang);
  }
  Object.assign(globalThis, createI18n({ lang: 'en-GB' }));
  assert.equal(lastSyncText(null, now), '');
});

test('banners appear in order and escape what they show', () => {
  const S = { online: true, updateRequired: false };
  assert.equal(bannersFor({ S, pending: 0, rejected: [], admin: true }), '');

  const all = bannersFor({
    S: { online: false, updateRequired: true, ledgerErr: 'offline', ledger: {} },
    pending: 3,
    rejected: [{ message: 'older' }, { message: 'your role (<b>) cannot do this' }],
    admin: true,
    update: { ...UPD, found: { version: '1.1.0' } },
  });
  const order = ['1.1.0', 'This app is out of date', '2 changes were not accepted: your role (&lt;b&gt;) cannot do this',
    'No signal: what people owe may be missing or out of date (showing the last saved balances plus recent activity).',
    'No signal. 3 changes will be sent when you are back online.'];
  let at = -1;
  for (const part of order) {
    const i = all.indexOf(part);
    assert.ok(i > at, `"${part}" in order`);
    at = i;
  }
  assert.match(all, /data-act="dismiss"/);
  assert.match(all, /data-act="retry"/);

  const worker = bannersFor({ S: { online: false, ledgerErr: 'boom <x>' }, pending: 0, rejected: [], admin: false });
  assert.doesNotMatch(worker, /Balances/);
  assert.match(worker, /You can keep working; changes are sent when you are back online\./);
  const busy = bannersFor({ S: { online: false, serverBusy: true }, pending: 2, rejected: [], admin: false });
  assert.match(busy, /The server is busy; your changes are kept and will be sent\./);
  assert.doesNotMatch(busy, /No signal/);
  const admin = bannersFor({ S: { online: true, ledgerErr: 'boom <x>' }, pending: 0, rejected: [], admin: true });
  assert.match(admin, /Balances could not be refreshed \(boom &lt;x&gt;\): what people owe may be missing or out of date\./);
});

test('the screen key changes only with what the main area shows', () => {
  const S = { ver: 4, ledger: null, ledgerErr: null };
  const UI = { pick: 'a' };
  const screen = { view: 'work', redrawOn: (ui) => [ui.pick] };
  const base = screenKey(screen, UI, S, '2026-03-06');
  assert.equal(screenKey(screen, { ...UI }, { ...S }, '2026-03-06'), base);
  const changed = [
    ['model version', screen, UI, { ...S, ver: 5 }, '2026-03-06'],
    ['balances arrived', screen, UI, { ...S, ledger: {} }, '2026-03-06'],
    ['balances failed', screen, UI, { ...S, ledgerErr: 'offline' }, '2026-03-06'],
    ['a new day', screen, UI, S, '2026-03-07'],
    ['what the screen redraws on', screen, { pick: 'b' }, S, '2026-03-06'],
    ['another screen', { view: 'debts' }, UI, S, '2026-03-06'],
  ];
  for (const [what, ...args] of changed) assert.notEqual(screenKey(...args), base, what);
});

test('esc replaces the five markup characters', () => {
  assert.equal(esc(`<a href="x">Tom & Jerry's</a>`), '&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;');
  assert.equal(esc(null), '');
  assert.equal(esc(undefined), '');
  assert.equal(esc(0), '0');
});

test('the loading line counts what a first download has brought and how far it has come', () => {
  const cases = [
    [{ syncing: true, download: { received: 12000, position: 300, last: 1000 } }, '12,000 records received · about 30%'],
    [{ syncing: true, download: { received: 1, position: 5, last: 5 } }, '1 record received · about 99%'],
    [{ syncing: true, download: { received: 4000, position: 40, last: null } }, '4,000 records received'],
    [{ syncing: true, download: null, online: true }, 'Fetching your data for the first time'],
    [{ syncing: false, download: null, online: false }, 'Your data will load as soon as the server can be reached.'],
  ];
  for (const [S, line] of cases) assert.equal(loadingLine(S), line, JSON.stringify(S));
  assert.match(loadingHTML({ syncing: true, download: { received: 2, position: 1, last: 4 } }), /<progress max="100" value="25">/);
});
