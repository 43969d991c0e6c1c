// Which customers a search text finds: every term, in any order, somewhere in
// the customer's haystack, inside a word or across fields.

import { haystacks } from './haystack.js';

export const SEARCH_CAP = 300;

// The query's terms, or null while it is too short to search.
export function searchTerms(q) {
  const query = String(q ?? '').trim().toLowerCase();
  return query.length < 2 ? null : query.split(/\s+/);
}

// The matching customer ids in the model's order, cut off after SEARCH_CAP;
// `capped` when the cap was reached.
export function findCustomers(terms) {
  const ids = [];
  for (const { id, hay } of haystacks()) {
    if (!terms.every((t) => hay.includes(t))) continue;
    ids.push(id);
    if (ids.length === SEARCH_CAP) break;
  }
  return { ids, capped: ids.length === SEARCH_CAP };
}
