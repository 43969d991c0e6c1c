// The Debts screen: everyone who owes, by area, with the area choice
// remembered on this device.

import { lineIcon } from '../frame/icons.js';
import { ADMINS } from '../frame/registry.js';
import { UI } from '../frame/state.js';
import { perDevice } from '../frame/fields.js';
import { renderDebts } from './debts.js';

export const debtsScreen = {
  name: 'debts',
  view: 'debts',
  label: () => T('Debts'),
  roles: ADMINS,
  key: '3',
  icon: lineIcon('<path d="M16 7.5A4 4 0 0 0 9 10v9M6 19h12M6 13h7"/>'),
  fields: { debtRound: perDevice('debtRound', 'all') },
  redrawOn: () => [UI.debtRound],
  draw: renderDebts,
  changes: [
    {
      on: '#debtRound',
      run(select) {
        UI.debtRound = select.value || 'all';
      },
      redraw: 'forced',
    },
  ],
};
