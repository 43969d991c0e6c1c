// Worksheet actions: create, rename, delete, give a unique name, and put jobs
// on a sheet (in area order, or at a chosen place) or take one off.

// Where a new job goes on a sheet whose job order is `order`: after the last
// job of its round (area) that comes no later in the round, else in front of
// the first job of its round, else at the end. `jobOf(id)` gives a job's fields.
export function sheetInsertAt(order, jobId, jobOf) {
  const job = jobOf(jobId);
  if (!job) return order.length;
  const round = job.round ?? null;
  const rank = (d) => (typeof d.round_order === 'number' ? d.round_order : Infinity);
  const mine = rank(job);
  let after = -1;
  let first = -1;
  order.forEach((id, i) => {
    const other = jobOf(id);
    if (!other || (other.round ?? null) !== round) return;
    if (first < 0) first = i;
    if (rank(other) <= mine) after = i;
  });
  if (after >= 0) return after + 1;
  return first >= 0 ? first : order.length;
}

export function makeWorksheetActions({ uuid, queue, m }) {
  const jobOf = (id) => {
    const rec = m.get('job', id);
    return rec ? rec.data : null;
  };

  function newWorksheet(name) {
    return queue.upsert('worksheet', uuid(), { name });
  }

  function addJobs(ws, jobs, startPos) {
    const sheet = m.worksheets().find((w) => w.uuid === ws);
    const order = sheet ? [...sheet.jobs] : [];
    const itemOf = sheet ? sheet.itemOf : {};
    const fresh = [...new Set(jobs)].filter((j) => !order.includes(j));
    if (!fresh.length) return 0;
    const item = (job, position, id = uuid()) => {
      const patch = { worksheet: ws, job, position };
      queue.add({ entity: 'worksheet_item', uuid: id, op: 'upsert', patch });
    };
    if (startPos != null) {
      fresh.forEach((job, i) => item(job, startPos + 1 + i));
    } else {
      for (const job of fresh) order.splice(sheetInsertAt(order, job, jobOf), 0, job);
      const isNew = new Set(fresh);
      order.forEach((job, i) => {
        if (isNew.has(job)) return item(job, i + 1);
        const rec = m.get('worksheet_item', itemOf[job]);
        if (rec && rec.data.position !== i + 1) item(job, i + 1, rec.uuid);
      });
    }
    queue.commit();
    return fresh.length;
  }

  return {
    newWorksheet,
    renameWorksheet: (id, name) => queue.upsert('worksheet', id, { name }),
    deleteWorksheet: (id) => queue.remove('worksheet', id),
    ensureWorksheet(name) {
      const found = m.worksheets().find((w) => w.name === name);
      return found ? found.uuid : newWorksheet(name);
    },
    uniqueWorksheetName(base) {
      const used = new Set(m.worksheets().map((w) => w.name));
      if (!used.has(base)) return base;
      let n = 2;
      while (used.has(`${base} (${n})`)) n += 1;
      return `${base} (${n})`;
    },
    addJobs,
    sheetInsertAt: (order, jobId) => sheetInsertAt(order, jobId, jobOf),
    removeJob(ws, job) {
      const sheet = m.worksheets().find((w) => w.uuid === ws);
      const itemId = sheet && sheet.itemOf[job];
      if (itemId) queue.remove('worksheet_item', itemId);
    },
  };
}
