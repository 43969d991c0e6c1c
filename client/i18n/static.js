// Translates the fixed words written in the page skeleton itself.

const ATTRS = ['placeholder', 'title', 'aria-label', 'alt'];

export function translateStatic(root, { lang, dict, staticWords }) {
  if (lang === 'en-GB') return;
  const pseudo = lang === 'pseudo';
  const words = new Set(staticWords);
  const lookup = (text) => {
    if (pseudo) return words.has(text) ? `⟦${text}⟧` : null;
    return Object.prototype.hasOwnProperty.call(dict, text) ? dict[text] : null;
  };
  const doc = root.ownerDocument ?? root;
  const walker = doc.createTreeWalker(root, 4 /* text nodes */);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const tag = node.parentElement?.tagName;
    if (tag === 'SCRIPT' || tag === 'STYLE') continue;
    const raw = node.nodeValue;
    const text = raw.replace(/\s+/g, ' ').trim();
    if (!text) continue;
    const to = lookup(text);
    if (to !== null) node.nodeValue = raw.match(/^\s*/)[0] + to + raw.match(/\s*$/)[0];
  }
  for (const el of root.querySelectorAll(ATTRS.map((a) => `[${a}]`).join(','))) {
    for (const a of ATTRS) {
      const v = el.getAttribute(a);
      if (!v) continue;
      const to = lookup(v.replace(/\s+/g, ' ').trim());
      if (to !== null) el.setAttribute(a, to);
    }
  }
}
