// What the spreadsheet dialog holds between redraws: the chosen file, the
// server's preview of it, what each column holds, and the check that passed
// for exactly that file and mapping (any change forgets it).

export const sheet = {
  file: null,
  preview: null, // { columns, rows, rows_total }
  columns: [], // the field each column holds, '' for none
  checked: null, // the check's answer
  busy: false,
};

export function forgetCheck() {
  sheet.checked = null;
}

export function reset() {
  Object.assign(sheet, { file: null, preview: null, columns: [], checked: null, busy: false });
}
