// Colour contrast as the accessibility guidelines measure it, and the colour
// variables of each theme read from the style sheet.

const HEX = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i;

export function rgbOf(colour) {
  if (colour === 'white') return [255, 255, 255];
  const m = HEX.exec(colour);
  if (!m) throw new Error(`not a colour: ${colour}`);
  const h = m[1].length === 3 ? [...m[1]].map((c) => c + c).join('') : m[1];
  return [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16));
}

function luminance(colour) {
  const [r, g, b] = rgbOf(colour).map((v) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// The plain colour variables of each rule `:root`, `:root[data-theme]` and
// `:root[data-theme="NAME"]`, in the order they come.
function rules(css) {
  const out = [];
  const block = /:root(\[data-theme(?:="([a-z]+)")?\])?\s*\{([^}]*)\}/g;
  for (const m of css.matchAll(block)) {
    const vars = {};
    for (const d of m[3].matchAll(/--([a-z0-9-]+):\s*(#[0-9a-fA-F]{3,6}|white)\s*;/g)) vars[d[1]] = d[2];
    out.push({ scope: m[1] ? m[2] ?? '*' : '', vars });
  }
  return out;
}

// { theme: { variable: colour } } for the default ('') and every named theme.
export function themeColours(css, names) {
  const all = rules(css);
  const pick = (scope) => Object.assign({}, ...all.filter((r) => r.scope === scope).map((r) => r.vars));
  const base = pick('');
  const named = { ...base, ...pick('*') };
  return Object.fromEntries(names.map((n) => [n, n ? { ...named, ...pick(n) } : base]));
}
