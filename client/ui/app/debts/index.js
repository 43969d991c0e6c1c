// Debts and Search: registers the two sections, the Debts area choice and the
// search box's typing with the page-wide dispatch.

import { registerChange, registerInput } from '../frame/dispatch.js';
import { UI } from '../frame/state.js';
import { registerView } from '../frame/views.js';
import { renderDebts } from './debts.js';
import { renderSearch, searchResults } from '../search/search.js';

function storeChoice(value) {
  try {
    globalThis.localStorage?.setItem('blsync.debtRound', value);
  } catch {
    // the choice still holds for this run
  }
}

function debtChange(e) {
  if (e.target.id !== 'debtRound') return false;
  UI.debtRound = e.target.value || 'all';
  storeChoice(UI.debtRound);
  globalThis.render(true);
  return true;
}

function searchInput(e) {
  if (e.target.id !== 'searchInput') return false;
  UI.q = e.target.value;
  searchResults();
  return true;
}

registerView('debts', renderDebts);
registerView('search', renderSearch);
registerChange(debtChange);
registerInput(searchInput);

export { hayFor } from '../search/haystack.js';
export { renderDebts, renderSearch, searchResults };
