// Tells the screens that something happened: "change", "sync", "signout",
// "expired". Listeners get the event name only; one failing listener must not
// keep the others from hearing it.

export function makeEvents(S, log) {
  return {
    on(fn) {
      S.listeners.add(fn);
      return () => S.listeners.delete(fn);
    },
    emit(name) {
      for (const fn of [...S.listeners]) {
        try {
          fn(name);
        } catch (err) {
          log.error(err);
        }
      }
    },
  };
}
