// The settings copy of the waiting changes kept as a log of small segments:
// a change appends to the last segment only, so its write costs the same
// however many changes wait. The first segment is kept under the copy's own
// key (a copy written whole, as a list under that key, reads as one segment);
// the next under "KEY#1", "KEY#2", ... up to the first missing one.

export const SEGMENT = 16; // records a segment holds

const segmentKey = (key, i) => (i === 0 ? key : `${key}#${i}`);

function parseList(text) {
  try {
    const list = JSON.parse(text);
    return Array.isArray(list) ? list : null;
  } catch {
    return null;
  }
}

export function makeOutboxLog(settings) {
  let key = null;
  let segments = 0; // segments written
  let tail = []; // the last segment's records as JSON texts
  let size = 0; // records in the log

  const writeTail = () => settings.set(segmentKey(key, segments - 1), `[${tail.join(',')}]`);

  // The records under `of`, oldest first (anything unreadable counts as nothing).
  function read(of) {
    key = of;
    const records = [];
    segments = 0;
    tail = [];
    for (let list; (list = parseList(settings.get(segmentKey(key, segments)))); segments += 1) {
      records.push(...list);
      tail = list.map((r) => JSON.stringify(r));
    }
    size = records.length;
    return records;
  }

  // Every other call works on the log under `of`, read first when it is another.
  const at = (of) => of === key || read(of);

  // Appends records; each full segment is written once, the last at the end.
  function append(of, records) {
    at(of);
    for (const record of records) {
      if (!segments || tail.length >= SEGMENT) {
        if (segments) writeTail();
        segments += 1;
        tail = [];
        // a segment left past the end (by a failed write) must not join the log
        settings.remove(segmentKey(key, segments));
      }
      tail.push(JSON.stringify(record));
      size += 1;
    }
    if (records.length) writeTail();
  }

  // The log made of `records` alone, from its first segment; the segments past them are removed.
  function rewrite(of, records) {
    at(of);
    const had = segments;
    segments = 0;
    tail = [];
    size = 0;
    append(of, records);
    for (let i = had - 1; i >= segments; i -= 1) settings.remove(segmentKey(key, i));
  }

  return {
    read,
    append,
    rewrite,
    clear: (of) => rewrite(of, []),
    size: (of) => (at(of), size),
  };
}
