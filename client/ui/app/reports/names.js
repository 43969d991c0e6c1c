// How a report names what the server sends as ids: areas (as the Debts screen
// groups customers), payment methods and people.

import { custInfo } from '../display/customer.js';
import { me } from '../frame/state.js';

// A row's area: its job's, else its customer's.
export function areaOf(customer, job) {
  const round = job != null ? BL.get('job', job)?.data.round : null;
  const name = round != null ? BL.get('round', round)?.data.name : '';
  return name || custInfo(customer)?.round || T('No area');
}

export function methodName(id) {
  if (id == null) return T('Not recorded');
  return BL.get('payment_method', id)?.data.name || T('Removed method');
}

export function personName(id) {
  if (id == null) return T('Carried over');
  const self = me();
  if (self && String(self.user_id) === String(id)) return self.name || T('You');
  return BL.name(String(id)) || T('Someone else');
}

// The areas to choose from: every area by name, then "No area".
export function areaChoices() {
  return [...BL.roundsSorted().map((r) => r.data.name), T('No area')];
}
