// The screen key: the main area is redrawn only when it changes, so a
// background sync that changed nothing here never wipes half-typed input.

export function screenKey(UI, S, admin, today) {
  if (admin && UI.view === 'users') return ['users', Boolean(UI.users), UI.usersErr || ''].join('|');
  return [
    S.ver,
    UI.view,
    UI.ws ?? '',
    UI.date ?? '',
    UI.eod ?? '',
    Boolean(S.ledger),
    S.ledgerErr || '',
    UI.debtRound,
    UI.view === 'settings' ? 'settings' : '',
    today,
    UI.dueSel.size,
    [...UI.dueOpen].join(','),
  ].join('|');
}
