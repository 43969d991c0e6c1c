// Amounts and counts laid out by fixed per-language rules (never the
// platform's locale), and typed amounts read back. Money is whole pence.

const NBSP = '\u00A0';
const MINUS = '\u2212';

// decimal mark, group mark, digits from which grouping starts, symbol before?, gap after/before symbol
const LAYOUTS = {
  'en-GB': { dec: '.', grp: ',', from: 4, before: true, gap: '' },
  'en-US': { dec: '.', grp: ',', from: 4, before: true, gap: '' },
  fr: { dec: ',', grp: ' ', from: 4, before: false, gap: ' ' },
  de: { dec: ',', grp: '.', from: 4, before: false, gap: ' ' },
  it: { dec: ',', grp: '.', from: 4, before: false, gap: ' ' },
  es: { dec: ',', grp: '.', from: 5, before: false, gap: ' ' },
  'pt-PT': { dec: ',', grp: ' ', from: 5, before: false, gap: ' ' },
  'pt-BR': { dec: ',', grp: '.', from: 4, before: true, gap: ' ' },
  pl: { dec: ',', grp: NBSP, from: 5, before: false, gap: ' ' },
};

export const layoutFor = (lang) => LAYOUTS[lang] ?? LAYOUTS['en-GB'];

function group(digits, layout) {
  if (digits.length < layout.from) return digits;
  let out = '';
  for (let i = digits.length; i > 0; i -= 3) {
    const start = Math.max(0, i - 3);
    out = digits.slice(start, i) + (out ? layout.grp + out : '');
  }
  return out;
}

const GROUPED_COMMAS = /^-?\d{1,3}(,\d{3})+$/;
const GROUPED_POINTS = /^-?\d{1,3}(\.\d{3})+$/;
const PLAIN_NUMBER = /^-?\d*\.?\d+$/;

export function makeNumbers({ lang, cursym }) {
  const L = layoutFor(lang);

  function fmtAmt(pence) {
    const v = Math.round(Math.abs(pence ?? 0));
    const whole = String(Math.floor(v / 100));
    const frac = String(v % 100).padStart(2, '0');
    return group(whole, L) + L.dec + frac;
  }

  function gbp(pence) {
    const sign = (pence ?? 0) / 100 < 0 ? MINUS : '';
    const amount = fmtAmt(pence);
    return L.before ? sign + cursym + L.gap + amount : `${sign}${amount} ${cursym}`;
  }

  function fmtInt(n) {
    const s = String(Math.round(n ?? 0));
    if (s.length < L.from) return s;
    const neg = s.startsWith('-');
    return (neg ? '-' : '') + group(neg ? s.slice(1) : s, { ...L, from: 0 });
  }

  function parseAmt(text) {
    let s = String(text ?? '').trim();
    s = s.replace(/R\$|zł/g, '').replace(/[\s\u00A0\u202F£$€]/g, '');
    if (!s) return NaN;
    const c = s.lastIndexOf(',');
    const d = s.lastIndexOf('.');
    if (c >= 0 && d >= 0) {
      s = c > d ? s.replace(/\./g, '').replace(',', '.') : s.replace(/,/g, '');
    } else if (c >= 0) {
      s = L.dec === ',' || !GROUPED_COMMAS.test(s) ? s.replace(',', '.') : s.replace(/,/g, '');
    } else if (d >= 0 && L.dec === ',' && GROUPED_POINTS.test(s)) {
      s = s.replace(/\./g, '');
    }
    return PLAIN_NUMBER.test(s) ? parseFloat(s) : NaN;
  }

  // Attributes for an amount box: a comma cannot be typed into a number box.
  function amtAttrs(min) {
    if (L.dec === '.') return `type="number" step="0.01" min="${min}"`;
    return 'type="text" inputmode="decimal" autocomplete="off"';
  }

  const amtField = (pence) => ((pence ?? 0) / 100).toFixed(2).replace('.', L.dec);

  return { fmtAmt, gbp, fmtInt, parseAmt, amtAttrs, amtField };
}
