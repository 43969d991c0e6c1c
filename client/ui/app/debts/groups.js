// Debts grouped by area: the debtors (balance above 0) with their customer
// summaries, each group's total, and the groups in the order people expect.

import { custInfo } from '../display/customer.js';
import { naturalCompare } from '../../../data/bl/model/order.js';
import { isInactiveArea } from '../display/jobs.js';

// Named areas by name with numbers as numbers, then "No area", then "Inactive".
function groupOrder(a, b) {
  const rank = (g) => (isInactiveArea(g.name) ? 2 : g.none ? 1 : 0);
  return rank(a) - rank(b) || naturalCompare(a.name, b.name);
}

// [{ name, none, debtors: [{ customer, bal, info }], total }], each group's
// debtors largest debt first.
export function debtGroups() {
  const noArea = T('No area');
  const byName = new Map();
  for (const d of BL.debtors()) {
    const info = custInfo(d.customer);
    if (!info) continue;
    const name = info.round || noArea;
    let group = byName.get(name);
    if (!group) {
      group = { name, none: !info.round, debtors: [], total: 0 };
      byName.set(name, group);
    }
    group.debtors.push({ ...d, info });
    group.total += d.bal;
  }
  const groups = [...byName.values()].sort(groupOrder);
  for (const g of groups) g.debtors.sort((a, b) => b.bal - a.bal || naturalCompare(a.info.name, b.info.name));
  return groups;
}

// The chosen group's name, or "all" when the choice names no current group.
export function chosenGroup(groups, choice) {
  return groups.some((g) => g.name === choice) ? choice : 'all';
}
