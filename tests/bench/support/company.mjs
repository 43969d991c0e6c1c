// A large generated company (3,000 customers, 4,000 jobs, 150,000 events, 300
// worksheets, 25 areas) put straight into a data layer's state as confirmed
// records, signed in as an admin. Runs in the page: pass it with pageScript().
// `onSheets` jobs (all by default) are on worksheets; the rest wait on the due list.
// `scale` shrinks every count (a tiny run).

export function fillCompany(S, { scale = 1, onSheets = 4000 * scale } = {}) {
  const full = { customers: 3000, jobs: 4000, events: 150000, worksheets: 300, rounds: 25 };
  const size = Object.fromEntries(Object.entries(full).map(([k, n]) => [k, Math.max(1, Math.round(n * scale))]));
  let seq = 0;
  const id = (kind, n) => `${kind}-${String(n).padStart(8, '0')}-0000-4000-8000-000000000000`;
  const add = (entity, uuid, data) => {
    seq += 1;
    S.recs.set(`${entity}|${uuid}`, { key: `${entity}|${uuid}`, entity, uuid, version: 1, seq, data, by: 'u1', at: '2025-01-01T00:00:00Z' });
  };
  const day = (n) => new Date(Date.UTC(2023, 0, 1) + n * 86400000).toISOString().slice(0, 10);
  for (let r = 0; r < size.rounds; r += 1) add('round', id('round', r), { name: `Area ${r}`, sort_order: r });
  for (let p = 0; p < 4; p += 1) add('payment_method', id('pm', p), { name: ['Cash', 'Cheque', 'Bank', 'GoCardless'][p], sort_order: p });
  for (let c = 0; c < size.customers; c += 1) {
    add('customer', id('cust', c), { name: `Customer ${c}` });
    add('address', id('addr', c), { customer: id('cust', c), house_no: String(c % 200), line1: 'High Street', town: 'Leeds', postcode: 'LS1 1AA', is_billing: true });
    add('contact', id('cont', c), { customer: id('cust', c), first_name: 'Pat', phone: '0113 000', is_primary: true });
    if (c % 3 === 0) add('note', id('note', c), { customer: id('cust', c), body: 'Gate code 1234', note_date: day(c % 700), print_on_list: true });
  }
  for (let j = 0; j < size.jobs; j += 1) {
    add('job', id('job', j), {
      customer: id('cust', j % size.customers),
      round: id('round', j % size.rounds),
      round_order: j,
      price_pence: 1500 + (j % 7) * 100,
      frequency_weeks: 4,
      next_due: day(700 + (j % 28)),
      status: 'Active',
      created: `2022-01-01T00:00:${String(j % 60).padStart(2, '0')}`,
    });
  }
  for (let w = 0; w < size.worksheets; w += 1) add('worksheet', id('ws', w), { name: `Sheet ${w}`, position: w });
  for (let j = 0; j < onSheets; j += 1) {
    add('worksheet_item', id('item', j), { worksheet: id('ws', j % size.worksheets), job: id('job', j), position: Math.floor(j / size.worksheets) + 1 });
  }
  for (let e = 0; e < size.events; e += 1) {
    const j = e % size.jobs;
    const payment = e % 3 === 2;
    add('event', id('ev', e), payment
      ? { kind: 'payment', customer: id('cust', j % size.customers), job: id('job', j), entry_date: day(e % 700), amount_pence: -1500, payment_method: id('pm', e % 4) }
      : { kind: 'complete', customer: id('cust', j % size.customers), job: id('job', j), worksheet: id('ws', j % size.worksheets), entry_date: day(e % 700), amount_pence: 1500, new_next: day((e % 700) + 28), prev_due: day(e % 700), signoff: 's' });
  }
  const customers = {};
  for (let c = 0; c < size.customers; c += 1) customers[id('cust', c)] = (c % 5) * 1000;
  S.ledger = { customers, jobs: {}, last_payment: {} };
  S.session = { token: 't', tenant_id: 't1', user_id: 'u1', role: 'admin' };
  return { id, day, size };
}

export const pageScript = () => `globalThis.fillCompany = ${fillCompany.toString()};`;
