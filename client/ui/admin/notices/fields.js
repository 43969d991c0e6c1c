// The card's settings boxes read into the shape the server stores.

const byId = (id) => document.getElementById(id);

export const FIELD_BOXES = ['ntreminders', 'ntreceipts', 'ntstatements', 'nttime', 'nttrigger', 'ntstday', 'ntcustlang', 'ntreply', 'ntlimit'];

// A number that is not a whole one goes as typed, for the server to refuse in words.
function wholeOf(text) {
  const n = Number(text);
  return text.trim() !== '' && Number.isInteger(n) ? n : text;
}

export function fieldsFromBoxes() {
  return {
    reminders: byId('ntreminders').checked,
    receipts: byId('ntreceipts').checked,
    statements: byId('ntstatements').checked,
    statement_day: wholeOf(byId('ntstday').value),
    reminder_time: byId('nttime').value,
    trigger: byId('nttrigger').value,
    language: byId('ntcustlang').value,
    reply_to: byId('ntreply').value.trim(),
    daily_limit: wholeOf(byId('ntlimit').value),
  };
}
