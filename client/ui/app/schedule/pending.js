// Ticks waiting for sign-off, counted by the worksheet each tick names: a
// worksheet cleared of its jobs still holds its ticks until it is signed off.

export function pendingTicks() {
  const count = new Map();
  for (const e of BL.list('event')) {
    const d = e.data;
    if (!BL.isTick(d) || d.signoff != null || d.worksheet == null) continue;
    count.set(d.worksheet, (count.get(d.worksheet) ?? 0) + 1);
  }
  return count;
}

export const pendingTicksOn = (wsId) => pendingTicks().get(wsId) ?? 0;

// The warning added to a question whose answer leaves ticks waiting.
export function pendingWarn(n) {
  if (!n) return '';
  return ` ${Tn(
    n,
    '{n} tick is still waiting for sign-off: sign the worksheet off first, otherwise its due date change stays provisional.',
    '{n} ticks are still waiting for sign-off: sign the worksheet off first, otherwise their due date change stays provisional.',
  )}`;
}
