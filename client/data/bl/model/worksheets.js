// Worksheet summaries: each worksheet with its jobs in sheet order and the
// people it is given to.

import { missingLast, naturalCompare } from './order.js';

export function worksheetOrder(a, b) {
  return missingLast(a.position, b.position) || naturalCompare(a.name, b.name);
}

export function makeWorksheets(by) {
  const sheets = new Map();
  for (const ws of (by.get('worksheet') || new Map()).values()) {
    sheets.set(ws.uuid, {
      uuid: ws.uuid,
      name: ws.data.name,
      position: ws.data.position,
      items: [],
      itemOf: {},
      holders: [],
      local: Boolean(ws.local),
    });
  }
  const jobs = by.get('job') || new Map();
  for (const item of (by.get('worksheet_item') || new Map()).values()) {
    const sheet = sheets.get(item.data.worksheet);
    if (sheet && jobs.has(item.data.job)) sheet.items.push(item);
  }
  for (const wu of (by.get('worksheet_user') || new Map()).values()) {
    const sheet = sheets.get(wu.data.worksheet);
    if (sheet) sheet.holders.push(wu.data.user);
  }
  const list = [];
  for (const { items, ...sheet } of sheets.values()) {
    // a stable sort keeps items with the same position in the order received
    items.sort((a, b) => (a.data.position || 0) - (b.data.position || 0));
    sheet.jobs = items.map((i) => i.data.job);
    for (const i of items) sheet.itemOf[i.data.job] = i.uuid;
    list.push(sheet);
  }
  return list.sort(worksheetOrder);
}
