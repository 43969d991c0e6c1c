// The card's settings boxes read into the shape the server stores.

const byId = (id) => document.getElementById(id);

export const FIELD_BOXES = ['ntreminders', 'ntreceipts', 'nttime', 'nttrigger', 'ntcustlang', 'ntreply', 'ntlimit'];

// A limit that is not a whole number goes as typed, for the server to refuse in words.
function limitOf(text) {
  const n = Number(text);
  return text.trim() !== '' && Number.isInteger(n) ? n : text;
}

export function fieldsFromBoxes() {
  return {
    reminders: byId('ntreminders').checked,
    receipts: byId('ntreceipts').checked,
    reminder_time: byId('nttime').value,
    trigger: byId('nttrigger').value,
    language: byId('ntcustlang').value,
    reply_to: byId('ntreply').value.trim(),
    daily_limit: limitOf(byId('ntlimit').value),
  };
}
