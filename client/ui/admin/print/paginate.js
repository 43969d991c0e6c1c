// Cutting the printable copy into sheets (`paginate`) and choosing who writes
// the page numbers (`setPageFooter`), so that every sheet carries its number
// whatever the print engine does with page footers.

const BODY_MM = 236;

function el(doc, tag, className) {
  const e = doc.createElement(tag);
  e.className = className;
  return e;
}

// The height of `mm` millimetres in the page's own units.
function mmToPx(area, mm) {
  const probe = area.ownerDocument.createElement('div');
  probe.style.height = `${mm}mm`;
  area.append(probe);
  const px = probe.getBoundingClientRect().height;
  probe.remove();
  return px;
}

// A table like `model` with its columns and heading row and no rows yet.
function freshTable(model, into) {
  const table = model.cloneNode(false);
  for (const part of model.children) if (part.tagName !== 'TBODY') table.append(part.cloneNode(true));
  const body = model.ownerDocument.createElement('tbody');
  table.append(body);
  into.append(table);
  return body;
}

function footer(doc, n, pages) {
  const foot = el(doc, 'div', 'pc-foot');
  const left = doc.createElement('span');
  left.textContent = T('Page {n} of {pages}', { n, pages });
  const right = doc.createElement('span');
  right.textContent = 'Orvella! Rezevo';
  foot.append(left, right);
  return foot;
}

// `area` holds a copy made by printHTML; it is laid out off screen at the
// printed width while its rows are dealt onto pages.
export function paginate(area) {
  const doc = area.ownerDocument;
  area.classList.add('measure');
  const limit = mmToPx(area, BODY_MM);
  const copy = area.querySelector('.pc');
  const head = copy.querySelector('.pc-head');
  const sections = [...copy.querySelectorAll('.pc-sec')];
  copy.replaceChildren();
  const pages = [];
  const newPage = () => {
    const page = el(doc, 'div', 'pc-page');
    const body = el(doc, 'div', 'pc-body');
    page.append(body);
    copy.append(page);
    pages.push(page);
    return body;
  };

  for (const section of sections) {
    const table = section.querySelector('table');
    let body = newPage();
    if (pages.length === 1 && head) body.append(head);
    body.append(section.querySelector('.pc-sh'));
    let rows = freshTable(table, body);
    for (const row of [...table.tBodies[0].rows]) {
      rows.append(row);
      if (body.getBoundingClientRect().height > limit && rows.rows.length > 1) {
        row.remove();
        body = newPage();
        rows = freshTable(table, body);
        rows.append(row);
      }
    }
  }
  pages.forEach((page, i) => page.append(footer(doc, i + 1, pages.length)));
  area.classList.remove('measure');
}

const FOOTER_STYLE = 'printfooter';

// Engines that write page-margin boxes: Chrome or Chromium from version 131.
export function writesMarginBoxes(userAgent) {
  const m = /\b(?:Chrome|Chromium)\/(\d+)/.exec(userAgent || '');
  return Boolean(m) && Number(m[1]) >= 131;
}

const cssString = (text) => `"${String(text).replace(/["\\]/g, '\\$&').replace(/\n/g, ' ')}"`;

// "Page " counter(page) " of " counter(pages), in the person's language.
function pageCounterContent() {
  const parts = T('Page {n} of {pages}').split(/(\{n\}|\{pages\})/);
  return parts
    .filter((p) => p !== '')
    .map((p) => (p === '{n}' ? 'counter(page)' : p === '{pages}' ? 'counter(pages)' : cssString(p)))
    .join(' ');
}

export function setPageFooter(area, userAgent = globalThis.navigator?.userAgent) {
  const doc = area.ownerDocument;
  doc.getElementById(FOOTER_STYLE)?.remove();
  const flow = writesMarginBoxes(userAgent);
  area.classList.toggle('flow', flow);
  if (!flow) return;
  const box = 'font: 8px Arial, Helvetica, sans-serif; color: #333; vertical-align: top; padding-top: 2mm;';
  const style = doc.createElement('style');
  style.id = FOOTER_STYLE;
  style.textContent = `@page { margin: 10mm 10mm 14mm;
  @bottom-left { content: ${pageCounterContent()}; ${box} }
  @bottom-right { content: "Orvella! Rezevo"; ${box} } }`;
  doc.head.append(style);
}
