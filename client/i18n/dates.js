// Dates and clock times laid out by fixed per-language rules.

const MONTHS = /* i18n */ ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const WEEKDAYS = /* i18n */ ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

const two = (n) => String(n).padStart(2, '0');

export function makeDates({ lang, T }) {
  const mon3 = (m) => T(MONTHS[m]);
  const wd3 = (d) => T(WEEKDAYS[d]);

  function fmtNumDate(y, m, d) {
    if (lang === 'en-US') return `${two(m)}/${two(d)}/${y}`;
    if (lang === 'de' || lang === 'pl') return `${two(d)}.${two(m)}.${y}`;
    return `${two(d)}/${two(m)}/${y}`;
  }

  function fmtLongDate(y, m, d, pad) {
    const day = pad ? two(d) : String(d);
    if (lang === 'en-US') return `${mon3(m)} ${day}, ${y}`;
    if (lang === 'de') return `${day}. ${mon3(m)} ${y}`;
    return `${day} ${mon3(m)} ${y}`;
  }

  function fmtClock(date, withSeconds) {
    const h = date.getHours();
    const secs = withSeconds ? `:${two(date.getSeconds())}` : '';
    if (lang === 'en-US') {
      return `${h % 12 || 12}:${two(date.getMinutes())}${secs} ${h < 12 ? 'AM' : 'PM'}`;
    }
    return `${two(h)}:${two(date.getMinutes())}${secs}`;
  }

  const fmtDateTime = (date) =>
    `${fmtNumDate(date.getFullYear(), date.getMonth() + 1, date.getDate())}, ${fmtClock(date, true)}`;

  // Full weekday and month names come from the platform, in this language.
  function fmtWeekdayLong(date) {
    const locale = lang === 'pseudo' ? 'en-GB' : lang;
    try {
      return new Intl.DateTimeFormat(locale, { weekday: 'long', day: 'numeric', month: 'long' }).format(date);
    } catch {
      return date.toDateString();
    }
  }

  return { mon3, wd3, fmtNumDate, fmtLongDate, fmtClock, fmtDateTime, fmtWeekdayLong };
}
