// The fields a spreadsheet's column can be mapped to, in the server's words
// (the mapping's keys) with the label the dialog shows.

export const FIELDS = [
  { key: 'name', label: () => T('Name') },
  { key: 'company', label: () => T('Company name') },
  { key: 'house', label: () => T('House / building') },
  { key: 'street', label: () => T('Street') },
  { key: 'town', label: () => T('Town') },
  { key: 'postcode', label: () => T('Postcode') },
  { key: 'phone', label: () => T('Phone') },
  { key: 'mobile', label: () => T('Mobile') },
  { key: 'email', label: () => T('Email') },
  { key: 'area', label: () => T('Area') },
  { key: 'service', label: () => T('Service') },
  { key: 'price', label: () => T('Price') },
  { key: 'frequency', label: () => T('Frequency in weeks') },
  { key: 'next_due', label: () => T('Next due') },
  { key: 'notes', label: () => T('Notes') },
  { key: 'balance', label: () => T('Balance owed') },
];

const KEYS = new Set(FIELDS.map((f) => f.key));

// The field each column holds ('' for none), from a mapping { field: column }.
export function columnsOf(mapping, count) {
  const out = Array(count).fill('');
  for (const [key, at] of Object.entries(mapping ?? {})) {
    if (KEYS.has(key) && Number.isInteger(at) && at >= 0 && at < count) out[at] = key;
  }
  return out;
}

// The mapping { field: column } of what each column holds.
export function mappingOf(columns) {
  const out = {};
  columns.forEach((key, at) => {
    if (key) out[key] = at;
  });
  return out;
}
