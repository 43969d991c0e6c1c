// The two primitive record actions. A change becomes an outbox entry at once
// (shown by the model, sent by the next sync); `upsert` patches the named
// fields of one record (`upsertMany` several at once), `remove` deletes one record.

export function makeQueue({ S, uuid, store, events, syncSoon, m }) {
  const names = (entity, id) => (e) => e.op.entity === entity && e.op.uuid === id;
  let added = []; // entries added since the last commit

  // Adds one change to the outbox without telling anyone yet.
  function add(op) {
    S.seq += 1;
    const entry = { n: S.seq, op: { op_id: uuid(), ...op } };
    S.outbox.push(entry);
    added.push(entry);
  }

  // Makes queued changes visible and durable, and asks for a sync. The
  // settings copy is written before this returns; the database is not awaited.
  // `gone` names entries taken out of the outbox, all of the record `goneKey`.
  function commit({ sync = true, gone = [], goneKey = null } = {}) {
    if (gone.length) m.recordsChanged(new Set([goneKey]));
    else m.showQueued(added);
    store.persistOutbox(added, gone);
    added = [];
    events.emit('change');
    if (sync) syncSoon();
  }

  function upsert(entity, id, patch) {
    add({ entity, uuid: id, op: 'upsert', patch: { ...patch } });
    commit();
    return id;
  }

  // Several patches as one change of the model: one redraw, one outbox write.
  // `changes`: [entity, id, patch] in the order they are to be sent.
  function upsertMany(changes) {
    if (!changes.length) return;
    for (const [entity, id, patch] of changes) add({ entity, uuid: id, op: 'upsert', patch: { ...patch } });
    commit();
  }

  // A record whose creation has never reached the server is simply forgotten,
  // with every change queued for it. A creation the server has, has accepted,
  // or may be applying now (in a push awaiting its answer) needs a delete.
  function remove(entity, id) {
    const mine = names(entity, id);
    const unsent = S.outbox.some((e) => mine(e) && e.op.op === 'upsert');
    const sending = S.sending ? [...S.sending] : [];
    const reached = S.recs.has(`${entity}|${id}`) || S.acked.some(mine) || sending.some(mine);
    if (unsent && !reached) {
      const gone = S.outbox.filter(mine).map((e) => e.n);
      S.outbox = S.outbox.filter((e) => !mine(e));
      commit({ sync: false, gone, goneKey: `${entity}|${id}` });
      return;
    }
    add({ entity, uuid: id, op: 'delete' });
    commit();
  }

  return { add, commit, upsert, upsertMany, remove };
}
