// Puts markup into a box part by part, keeping every element whose markup is
// the same as when it was put there: an unchanged part keeps its layout, its
// scroll offsets and its listeners, and the browser lays out only what changed.
//
// A part is one element's markup, or `{ open, close, items }`: an element
// written as `open` + its children + `close`, whose children are patched from
// `items` in the same way.

const drawnAs = new WeakMap(); // element -> the markup (or the open and close tags) it was made from

const keyOf = (part) => (typeof part === 'string' ? part : `${part.open}\u0000${part.close}`);
const markupOf = (part) => (typeof part === 'string' ? part : `${part.open}${part.items.map(markupOf).join('')}${part.close}`);

function remember(el, part) {
  drawnAs.set(el, keyOf(part));
  if (typeof part === 'string') return;
  part.items.forEach((item, i) => remember(el.children[i], item));
}

function make(part) {
  const t = document.createElement('template');
  t.innerHTML = markupOf(part);
  const el = t.content.firstElementChild;
  remember(el, part);
  return el;
}

function patchInto(box, parts, fresh) {
  const unused = new Map();
  for (const el of box.children) {
    const key = drawnAs.get(el);
    if (key !== undefined && !unused.has(key)) unused.set(key, el);
  }
  const wanted = parts.map((part) => {
    const key = keyOf(part);
    const kept = unused.get(key);
    if (!kept) {
      const el = make(part);
      fresh.add(el);
      return el;
    }
    unused.delete(key);
    if (typeof part !== 'string') patchInto(kept, part.items, fresh);
    return kept;
  });
  const keep = new Set(wanted);
  for (const node of [...box.childNodes]) if (!keep.has(node)) node.remove();
  wanted.forEach((el, i) => {
    const at = box.children[i] ?? null;
    if (at !== el) box.insertBefore(el, at);
  });
}

// Patches `box`'s children to `parts`. Gives whether an element was made by
// this patch (itself or inside a part made afresh), not kept from before.
export function patchChildren(box, parts) {
  const fresh = new Set();
  patchInto(box, parts, fresh);
  return (el) => Boolean(el) && [...fresh].some((made) => made.contains(el));
}
