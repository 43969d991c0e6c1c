// The Maintain tab: the read-only overview of the customer's money, history
// and jobs, redrawn while the window is open whenever the history changes,
// a sync round ends or the carried-over history arrives.

// With the drawer closed, a history still held belongs to an earlier window:
// this one shows "Loading…" until its own answer comes.
export function forgetClosedHistory() {
  if (!UI.drawer) UI.dh = null;
}

// Gives the function that stops listening.
export function followHistory(dlg, custId) {
  let open = true;
  const redraw = () => {
    const pane = dlg.querySelector('#cw_overview');
    if (open && pane) pane.innerHTML = overviewHTML(custId);
  };
  document.addEventListener('bl:history', redraw);
  const unhear = BL.on((name) => name === 'sync' && redraw());
  BL.oldLedger(custId).then((history) => {
    if (!open) return;
    if (!UI.drawer || UI.drawer === custId) UI.dh = history;
    redraw();
  });
  return () => {
    open = false;
    document.removeEventListener('bl:history', redraw);
    unhear();
  };
}
