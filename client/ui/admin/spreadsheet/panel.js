// The Settings card that opens the spreadsheet import.

export function spreadsheetPanelHtml() {
  return `<section class="panel setcard sscard" aria-labelledby="ss-h">
<h2 class="panel-title" id="ss-h">${esc(T('Import customers from a spreadsheet'))}</h2>
<p class="note">${esc(T('Moving from another program? Bring your customer list with their jobs, areas and what they owe from a CSV file. You see what will be made before anything changes.'))}</p>
<div><button type="button" class="btn" data-act="ssopen" id="ssopen">${esc(T('Import from a spreadsheet…'))}</button></div>
</section>`;
}
