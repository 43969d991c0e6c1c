// The questions the removal dialogs ask, with the balance only when there is one.

export function jobQuestion(name, addr, balance) {
  if (balance) return T('{name} — {addr}. Its history stays on the customer (it carries a balance of {amount}).', { name, addr, amount: gbp(balance) });
  return T('{name} — {addr}. Its history stays on the customer.', { name, addr });
}

// The job as its row names it, with the balance every screen shows for it
// (a customer's money paid for no job already taken off).
export function jobRemovalText(jobId) {
  const row = BL.row(jobId);
  return row ? jobQuestion(row.name || '—', row.addr || '—', BL.shownBalance(jobId)) : null;
}

export function customerQuestion(name, balance) {
  if (balance) {
    return T('{name} currently has a balance of {amount}, which will no longer appear under Debts. Their jobs, addresses, contacts and notes are removed. Payment history is kept.', { name, amount: gbp(balance) });
  }
  return T('{name} Their jobs, addresses, contacts and notes are removed. Payment history is kept.', { name });
}
