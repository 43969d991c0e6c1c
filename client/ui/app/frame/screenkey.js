// The screen key: the main area is redrawn only when it changes, so a
// background sync that changed nothing here never wipes half-typed input.
// Besides the model's version and the balances, a screen names what else it
// is drawn from (its descriptor's `redrawOn`).

export function screenKey(screen, UI, S, today) {
  return [S.ver, screen.view, Boolean(S.ledger), S.ledgerErr || '', today, ...(screen.redrawOn?.(UI, S) ?? [])].join('|');
}
