// Answers derived from the model, kept until the model's version moves. The
// state is compared too: a new data layer (a test's) starts its versions again.

// `compute` takes one key; the returned function answers it from the memo.
export function perVersion(compute) {
  let S = null;
  let ver = -1;
  let memo = new Map();
  return (key) => {
    if (S !== BL.S || ver !== BL.S.ver) {
      S = BL.S;
      ver = S.ver;
      memo = new Map();
    }
    let value = memo.get(key);
    if (value === undefined) {
      value = compute(key);
      memo.set(key, value);
    }
    return value;
  };
}

// Answers about one job within a scope (such as a work date), kept while the
// model is updated around them: only the jobs an update touched are asked
// again, and everything after a rebuild or in another scope.
export function perJob(compute) {
  let touched = null; // the model's list of touched jobs the memo follows
  let read = 0; // how much of it the memo has forgotten
  let scope;
  let memo = new Map();
  return (jobId, within) => {
    const now = BL.touchedJobs();
    if (now !== touched || within !== scope) {
      [touched, read, scope, memo] = [now, now.length, within, new Map()];
    }
    for (; read < touched.length; read += 1) memo.delete(touched[read]);
    let value = memo.get(jobId);
    if (value === undefined) {
      value = compute(jobId, within);
      memo.set(jobId, value);
    }
    return value;
  };
}
