// The Your data panel of Settings' System tab (admins): the whole company as
// an open ZIP of spreadsheet files, and, while the company is empty, such a
// file taken in. Every handler redraws what it needs itself.

import { askOnce } from './available.js';
import { exportEverything } from './exportall.js';
import { checkArchive, chooseArchive, importArchive } from './importexport.js';
import { panelHtml } from './panel.js';
import { forget } from './state.js';

export function exportPanelHtml() {
  askOnce();
  return panelHtml();
}

export const exportPart = {
  name: 'export',
  roles: ['admin'],
  redraw: 'none',
  signedOut: forget,
  actions: {
    exall: exportEverything,
    excheck: checkArchive,
    eximport: importArchive,
  },
  changes: [{ on: '#exfile', run: chooseArchive }],
};
