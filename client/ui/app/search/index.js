// The Search screen: a find box over every customer. Command/Control-F opens
// it ready to type; typing redraws only its results.

import { lineIcon } from '../frame/icons.js';
import { ADMINS } from '../frame/registry.js';
import { UI } from '../frame/state.js';
import { untilSignOut } from '../frame/fields.js';
import { renderSearch, searchResults } from './search.js';

export const searchScreen = {
  name: 'search',
  view: 'search',
  label: () => T('Search'),
  roles: ADMINS,
  key: '4',
  findBox: 'searchInput',
  keepFocus: ['searchInput'],
  icon: lineIcon('<circle cx="11" cy="11" r="7"/><path d="m20 20-4-4"/>'),
  fields: { q: untilSignOut('') },
  draw: renderSearch,
  inputs: [
    {
      on: '#searchInput',
      run(box) {
        UI.q = box.value;
        searchResults();
      },
      redraw: 'none',
    },
  ],
};
