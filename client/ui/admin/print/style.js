// The printable copy's look: black on white, and when printing only the print
// area is shown. Kept with the copy it styles and added to the page once.

const CSS = `
#printarea { display: none; }
#printarea.measure { display: block; position: absolute; left: -10000px; top: 0; width: 190mm; }
#printarea, #printarea * { box-sizing: border-box; }
.pc { font: 10.5px/1.22 Arial, Helvetica, "Segoe UI", sans-serif; color: #000; background: #fff;
  -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.pc-head { display: flex; justify-content: space-between; gap: 12px; margin-bottom: 10px; }
.pc-title { font-size: 17px; border-bottom: 2px solid #000; padding-bottom: 2px; margin-bottom: 4px; }
.pc-tot, .pc-printed { font-size: 11px; }
.pc-right { text-align: right; }
.pc-brand { font-size: 14px; }
.pc-brand b { color: #2b6cb0; }
.pc-brand span { color: #f6a01a; }
.pc-printed { margin-top: 18px; }
.pc-sh { font-size: 13px; font-weight: normal; text-decoration: underline; margin: 4px 0 6px; }
/* Separate borders stay inside the table's box (collapsed ones reach half a rule past it). */
.pc-t { width: 100%; table-layout: fixed; border-collapse: separate; border-spacing: 0;
  border-top: 1px solid #bcbcbc; border-left: 1px solid #bcbcbc; }
.pc-t th, .pc-t td { border-right: 1px solid #bcbcbc; border-bottom: 1px solid #bcbcbc;
  padding: 2px 5px; font-size: 10px; text-align: left; vertical-align: top; overflow-wrap: anywhere; }
.pc-t th { background: #eee; font-weight: bold; border-bottom-color: #8f8f8f; }
.pc-t tr { break-inside: avoid; page-break-inside: avoid; }
.pc-t .pc-done { text-align: center; }
.pc-t .pc-num { text-align: right; }
.pc-box { display: inline-block; width: 15px; height: 15px; border: 1.5px solid #000; }
.pc-owed { color: #b00020; }
.pc-cr { color: #1a7f37; }
.pc-line { display: inline-block; width: 46px; height: 13px; border-bottom: 1px solid #000;
  vertical-align: bottom; }
/* A table as wide as the sheet loses its right-hand rule to the sheet's edge: keep a pixel. */
.pc-page { height: 244mm; display: flex; flex-direction: column; justify-content: space-between;
  overflow: hidden; break-after: page; page-break-after: always; padding-right: 1px; }
.pc-page:last-child { break-after: auto; page-break-after: auto; }
.pc-body { flex: none; }
.pc-foot { flex: none; display: flex; justify-content: space-between; font-size: 8px; color: #333;
  border-top: 1px solid #bcbcbc; padding-top: 1.5mm; }
#printarea.flow .pc-page { display: block; height: auto; overflow: visible; }
#printarea.flow .pc-foot { display: none; }
@media print {
  @page { margin: 10mm; }
  html, body { background: #fff !important; }
  body > :not(#printarea) { display: none !important; }
  #printarea { display: block !important; }
}
`;

const STYLE_ID = 'printstyle';

export function ensurePrintStyle(doc) {
  if (doc.getElementById(STYLE_ID)) return;
  const style = doc.createElement('style');
  style.id = STYLE_ID;
  style.textContent = CSS;
  doc.head.append(style);
}
