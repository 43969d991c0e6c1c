// The shown balance of each job: a customer's spare credit (money paid for no
// job, and credit on any job) netted against their owing jobs, oldest job
// first, for display only.

// Older first by `created`; a job without one is newer than any with one; then by id.
function jobAge(a, b) {
  const ca = a.data.created;
  const cb = b.data.created;
  if (ca != null && cb != null && ca !== cb) return ca < cb ? -1 : 1;
  if ((ca == null) !== (cb == null)) return ca == null ? 1 : -1;
  return a.uuid < b.uuid ? -1 : a.uuid > b.uuid ? 1 : 0;
}

// `jobsOfCustomer`: customer id -> job records; `custBal`, `jobBal`: id -> pence.
export function shownBalances(jobsOfCustomer, custBal, jobBal) {
  const shown = new Map();
  for (const [custId, jobRecs] of jobsOfCustomer) {
    const jobs = [...jobRecs].sort(jobAge).map((j) => ({ id: j.uuid, bal: jobBal(j.uuid) }));
    const sumJobs = jobs.reduce((s, j) => s + j.bal, 0);
    const unattached = Math.max(0, sumJobs - custBal(custId));
    const spare = unattached + jobs.reduce((s, j) => s + (j.bal < 0 ? -j.bal : 0), 0);
    if (spare > 0 && jobs.some((j) => j.bal > 0)) {
      let left = spare;
      for (const j of jobs) {
        if (j.bal <= 0 || left <= 0) continue;
        const take = Math.min(j.bal, left);
        j.bal -= take;
        left -= take;
      }
      // money that belongs to no job is used first; the rest came off job credits
      let fromCredits = Math.max(0, spare - left - unattached);
      for (const j of jobs) {
        if (j.bal >= 0 || fromCredits <= 0) continue;
        const give = Math.min(-j.bal, fromCredits);
        j.bal += give;
        fromCredits -= give;
      }
    }
    for (const j of jobs) shown.set(j.id, j.bal);
  }
  return shown;
}
