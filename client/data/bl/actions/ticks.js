// Ticking a job off on a worksheet as done or not done, and undoing it.

export function makeTickActions({ uuid, queue, m }) {
  function add(worksheet, job, kind, opts) {
    const id = uuid();
    const patch = { kind, job, worksheet, entry_date: opts.date || m.todayISO() };
    if (opts.newNext) patch.new_next = opts.newNext;
    queue.add({ entity: 'event', uuid: id, op: 'upsert', patch });
    return id;
  }

  return {
    tick(worksheet, job, kind, opts = {}) {
      const id = add(worksheet, job, kind, opts);
      queue.commit();
      return id;
    },
    // Many jobs of one worksheet in one change of the model (Mark all done):
    // one redraw and one write of the outbox copy instead of one per job.
    tickAll(worksheet, jobs, kind, opts = {}) {
      const ids = jobs.map((job) => add(worksheet, job, kind, opts));
      if (ids.length) queue.commit();
      return ids;
    },
    untick: (eventId) => queue.remove('event', eventId),
  };
}
