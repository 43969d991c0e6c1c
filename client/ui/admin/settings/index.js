// The Settings screen: the company's lists, this device's language, colours
// and start screen, and the running version. Admins only, and not at phone width.

import { perDevice } from '../../app/frame/fields.js';
import { lineIcon } from '../../app/frame/icons.js';
import { chooseTheme } from '../theme/themes.js';
import { addEntry, removeEntry, renameEntry } from './listactions.js';
import { renderSettings } from './screen.js';
import { setStartView, startView } from './startview.js';
import { askShellVersion } from './system.js';
import { showTab } from './tabs.js';

export const settingsScreen = {
  name: 'settings',
  view: 'settings',
  label: () => T('Settings'),
  roles: ['admin'],
  key: '5',
  phone: false,
  icon: lineIcon('<circle cx="12" cy="12" r="3"/><path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z"/>'),
  fields: { settingsTab: perDevice('settingsTab', 'lists') },
  atStart: askShellVersion,
  draw: renderSettings,
  actions: {
    gotab: { run: (el) => showTab(el.dataset.tab), redraw: 'none' },
    setadd: { run: addEntry, redraw: 'none' },
    setrename: { run: renameEntry, redraw: 'none' },
    setremove: { run: removeEntry, redraw: 'forced' },
  },
  changes: [
    { on: '#theme', run: (t) => chooseTheme(t.value), redraw: 'none' },
    { on: '#startview', run: (t) => setStartView(t.checked), redraw: 'none' },
  ],
};

export const settingsApi = { renderSettings, startView };
