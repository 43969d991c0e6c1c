// A memo of things derived from the model, emptied whenever the model's
// version moves. The state is compared too: a new data layer (a test's, or
// after a reload of the module) starts its versions again.

export function perVersion() {
  let S = null;
  let ver = -1;
  let map = new Map();
  return () => {
    if (S !== BL.S || ver !== BL.S.ver) {
      S = BL.S;
      ver = S.ver;
      map = new Map();
    }
    return map;
  };
}
