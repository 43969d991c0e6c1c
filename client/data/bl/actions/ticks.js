// Ticking a job off on a worksheet as done or not done, and undoing it.

export function makeTickActions({ uuid, queue, m }) {
  return {
    tick(worksheet, job, kind, opts = {}) {
      const patch = { kind, job, worksheet, entry_date: opts.date || m.todayISO() };
      if (opts.newNext) patch.new_next = opts.newNext;
      return queue.upsert('event', uuid(), patch);
    },
    untick: (eventId) => queue.remove('event', eventId),
  };
}
