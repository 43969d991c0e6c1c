// The backup file's name and kind, for saving it on this computer.

// "OrvellaOnline", the day, month and year in two digits each, on this device.
export function backupName(suffix = '', day = new Date()) {
  const two = (n) => String(n).padStart(2, '0');
  return `OrvellaOnline${two(day.getDate())}${two(day.getMonth() + 1)}${two(day.getFullYear() % 100)}${suffix}.rwBackup`;
}

export const backupFile = () => ({ type: 'text/plain;charset=utf-8', ext: 'rwbackup', label: T('Orvella! Rezevo backup') });
