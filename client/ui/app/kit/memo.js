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
