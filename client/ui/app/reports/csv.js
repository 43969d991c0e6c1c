// A report's spreadsheet file: CSV in UTF-8 with a header row, amounts as
// decimal numbers and dates as YYYY-MM-DD. A cell a spreadsheet would read as
// a formula (= + - @ first) starts with an apostrophe; negative amounts are
// numbers, written by `amountCell`, and never escaped.

const FORMULA = /^[=+\-@\t\r]/;

export const amountCell = (pence) => ({ number: `${pence < 0 ? '-' : ''}${Math.floor(Math.abs(pence) / 100)}.${String(Math.abs(pence) % 100).padStart(2, '0')}` });

function cellText(v) {
  if (v && typeof v === 'object' && 'number' in v) return v.number;
  if (typeof v === 'number') return String(v);
  let text = String(v ?? '');
  if (FORMULA.test(text)) text = `'${text}`;
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

// `rows` are lists of cells: text, whole numbers, or amountCell(pence).
export function csvText(header, rows) {
  return [header, ...rows].map((r) => r.map(cellText).join(',')).join('\r\n') + '\r\n';
}

// Through the desktop program's save dialog when there is one, else as the
// browser's download. Gives false when the person cancelled the dialog.
export async function saveCsv(name, text) {
  const shell = globalThis.RezevoShell;
  if (shell && typeof shell.saveDialog === 'function') {
    const path = await shell.saveDialog(name, { name: T('Spreadsheet (CSV)'), extensions: ['csv'] });
    if (!path) return false;
    await shell.writeTextFile(path, text);
    return true;
  }
  const url = URL.createObjectURL(new Blob([text], { type: 'text/csv;charset=utf-8' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
  return true;
}
