// Requests that need the server's answer there and then: people and their
// rights, worksheet holders and End of Day, what a worksheet owes,
// payment-method usage, backups, the standalone and spreadsheet imports,
// customer notices and the PDF. None of them touches the outbox or the model;
// each fails with the offline error when there is no signal.

import { offlineError } from './transport.js';

const enc = encodeURIComponent;

export function makeOnline({ env, S, http, rawCall, syncSoon, baseURL }) {
  // A request whose answer may have changed records: a sync follows its success.
  async function call(method, path, body) {
    const answer = await http(method, path, body);
    syncSoon();
    return answer;
  }

  function remember(people) {
    if (!Array.isArray(people)) return people;
    for (const p of people) if (p && p.id != null) S.names[p.id] = p.name;
    return people;
  }

  const text = { 'Content-Type': 'text/plain' };
  const bytes = { 'Content-Type': 'application/octet-stream' };
  const passphrase = (p) => ({ 'X-BL-Passphrase': enc(p) });

  async function printPDF(model) {
    const headers = { 'Content-Type': 'application/json' };
    if (S.session && S.session.token) headers.Authorization = `Bearer ${S.session.token}`;
    let res;
    try {
      res = await env.fetch(`${baseURL()}/print/pdf`, {
        method: 'POST',
        headers,
        body: JSON.stringify(model),
      });
    } catch {
      throw offlineError();
    }
    if (!res.ok) {
      const err = new Error(`HTTP ${res.status}`);
      err.status = res.status;
      throw err;
    }
    try {
      return await res.arrayBuffer();
    } catch {
      throw offlineError(); // the answer was cut off
    }
  }

  return {
    call,
    users: async () => remember(await http('GET', '/users')),
    people: async (ws) => remember(await http('GET', `/worksheets/${enc(ws)}/people`)),
    name: (id) => S.names[id] ?? null,
    setHolders: (ws, userIds) => call('PUT', `/worksheets/${enc(ws)}/users`, { user_ids: [...userIds] }),
    signOff: (ws) => call('POST', `/worksheets/${enc(ws)}/sign-off`),
    addUser: (name, email, password, role) => call('POST', '/users', { name, email, password, role }),
    patchUser: (id, change) => call('PATCH', `/users/${enc(id)}`, change),
    owed: (ws, date) => call('GET', `/worksheets/${enc(ws)}/owed${date ? `?date=${enc(date)}` : ''}`),
    paymentMethodUsage: (id) => rawCall('GET', `/payment-methods/${enc(id)}/usage`),
    // The file is opaque text, kept as the server wrote it, never parsed.
    backupDownload: (pass) => rawCall('POST', '/company/backup/download', { passphrase: pass }, {}, true),
    backupInspect: (fileText, pass) =>
      rawCall('POST', '/company/backup/inspect', fileText, { ...passphrase(pass), ...text }),
    backupRestore: (fileText, pass, typedCompany) =>
      rawCall('POST', '/company/backup/restore', fileText, {
        ...passphrase(pass),
        'X-BL-Confirm': enc(typedCompany),
        ...text,
      }),
    backupJob: (jobId) => rawCall('GET', `/company/backup/restore/${enc(jobId)}`),
    standaloneAvailable: () => rawCall('GET', '/company/backup/standalone/available'),
    standaloneInspect: (file) => rawCall('POST', '/company/backup/standalone/inspect', file, bytes),
    standaloneImport: (file) => rawCall('POST', '/company/backup/standalone/import', file, bytes),
    // A spreadsheet's CSV file, and which of its columns holds each field ({ name: 0, ... }).
    spreadsheetPreview: (file) => rawCall('POST', '/company/spreadsheet/preview', file, bytes),
    spreadsheetCheck: (file, mapping) =>
      rawCall('POST', '/company/spreadsheet/check', file, { ...bytes, 'X-BL-Mapping': JSON.stringify(mapping) }),
    spreadsheetImport: (file, mapping) =>
      rawCall('POST', '/company/spreadsheet/import', file, { ...bytes, 'X-BL-Mapping': JSON.stringify(mapping) }),
    noticeSettings: () => rawCall('GET', '/company/notices'),
    saveNoticeSettings: (settings) => rawCall('PUT', '/company/notices', settings),
    customerNotices: (custId) => rawCall('GET', `/customers/${enc(custId)}/notices`),
    printPDF,
  };
}
