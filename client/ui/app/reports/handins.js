// The takings' table of the cash and cheques each person recorded beside what
// of it has been handed in, and the same in the spreadsheet file.

import { amountCell } from './csv.js';
import { personName } from './names.js';
import { carriedByPerson } from './rows.js';
import { money, table } from './tables.js';

const sums = (p) => [p.cash.recorded, p.cash.atOffice, p.cheque.recorded, p.cheque.atOffice];

// `rows`: takingsRows of the area shown; `carried`: the answer's `carried_methods`.
export function handinsPart(rows, carried) {
  const people = carriedByPerson(rows, carried).map((p) => ({ name: personName(p.by), sums: sums(p) }));
  const head = [T('Recorded by'), T('Cash recorded'), T('Cash handed in'), T('Cheques recorded'), T('Cheques handed in')];
  const total = people.reduce((all, p) => all.map((v, i) => v + p.sums[i]), [0, 0, 0, 0]);
  return {
    table: table(T('Cash and cheques handed in'), head, people.map((p) => [p.name, ...p.sums.map(money)]),
      people.length > 1 ? [T('Total'), ...total.map(money)] : null),
    csvRows: [head, ...people.map((p) => [p.name, ...p.sums.map(amountCell)])],
  };
}
