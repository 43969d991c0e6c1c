// The guide's offer of the standalone edition's import: the server is asked
// once per run whether it is available, and nothing shows until it says so.

const offer = { asked: false, available: false };

export function importAvailable() {
  if (!offer.asked) {
    offer.asked = true;
    Promise.resolve()
      .then(() => BL.standaloneAvailable())
      .then((answer) => {
        if (answer?.available !== true) return;
        offer.available = true;
        globalThis.render(true);
      })
      .catch(() => {}); // a failed question offers nothing
  }
  return offer.available;
}
