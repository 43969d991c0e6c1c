// Thin promise wrappers over IndexedDB: open a person's database, run one
// transaction over several stores, read a whole store, delete a database.
// With no database every operation succeeds at once and reads give nothing,
// which is how the data layer works from memory only.

const VERSION = 2;

// Version 1 kept one value per confirmed record; since 2 they are kept as
// pages (store.js), and the records of a version-1 database become one page.
function upgrade(db, t, oldVersion) {
  if (oldVersion < 1) {
    db.createObjectStore('meta', { keyPath: 'k' });
    db.createObjectStore('out', { keyPath: 'n' });
  }
  db.createObjectStore('page', { keyPath: 'n' });
  if (oldVersion < 1) return;
  const held = t.objectStore('rec').getAll();
  held.onsuccess = () => {
    t.objectStore('page').put({ n: 1, changes: held.result.map((rec) => [rec.key, rec]) });
    db.deleteObjectStore('rec');
  };
}

// The database, or null when the platform has none or opening fails or is blocked.
export function open(indexedDB, name) {
  return new Promise((resolve) => {
    if (!indexedDB) return resolve(null);
    let req;
    try {
      req = indexedDB.open(name, VERSION);
    } catch {
      return resolve(null);
    }
    req.onupgradeneeded = (e) => upgrade(req.result, req.transaction, e.oldVersion);
    req.onsuccess = () => {
      const db = req.result;
      // Another page of this device is deleting the database (sign-out there):
      // let it, and carry on from memory here.
      db.onversionchange = () => db.close();
      resolve(db);
    };
    req.onerror = () => resolve(null);
    req.onblocked = () => resolve(null);
  });
}

// Runs fn(stores) in one transaction; resolves with fn's result once the
// transaction has committed, rejects when it fails, aborts or fn throws.
export function tx(db, storeNames, mode, fn) {
  if (!db) return Promise.resolve(undefined);
  return new Promise((resolve, reject) => {
    let t;
    let result;
    try {
      t = db.transaction(storeNames, mode);
      const stores = {};
      for (const name of storeNames) stores[name] = t.objectStore(name);
      result = fn(stores);
    } catch (err) {
      try {
        if (t) t.abort();
      } catch {
        // already finished
      }
      return reject(err);
    }
    t.oncomplete = () => resolve(result);
    t.onerror = () => reject(t.error || new Error('transaction failed'));
    t.onabort = () => reject(t.error || new Error('transaction aborted'));
  });
}

// Every value of one store; an empty list when there is no database or the read fails.
export async function all(db, storeName) {
  try {
    let req;
    await tx(db, [storeName], 'readonly', (s) => {
      req = s[storeName].getAll();
    });
    return (req && req.result) || [];
  } catch {
    return [];
  }
}

// Resolves once the deletion has succeeded, failed or been blocked.
export function remove(indexedDB, name) {
  return new Promise((resolve) => {
    if (!indexedDB) return resolve();
    try {
      const req = indexedDB.deleteDatabase(name);
      req.onsuccess = req.onerror = req.onblocked = () => resolve();
    } catch {
      resolve();
    }
  });
}
