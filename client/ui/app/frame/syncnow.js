// A sync round run to its end. A round already running is waited for first:
// a second call then would return at once, before anything was sent.

function roundEnded() {
  return new Promise((resolve) => {
    const off = BL.on((event) => {
      if (event !== 'sync' || BL.S.syncing) return;
      off();
      resolve();
    });
  });
}

export async function syncNow() {
  if (BL.S.syncing) await roundEnded();
  await BL.sync();
}
