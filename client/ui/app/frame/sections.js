// Which sections a person has, in toolbar order, with labels and keys.

export function sectionsFor(role, phone) {
  if (role !== 'admin') return [{ view: 'work', label: T('Worksheets') }];
  const list = [
    { view: 'rounds', label: T('Areas'), key: '1' },
    { view: 'work', label: T('Schedule'), key: '2' },
    { view: 'debts', label: T('Debts'), key: '3' },
    { view: 'search', label: T('Search'), key: '4' },
    { view: 'users', label: T('People') },
    { view: 'settings', label: T('Settings'), key: '5' },
  ];
  return phone ? list.filter((s) => s.view !== 'settings') : list;
}

// The digit keys of an admin's sections.
export const SECTION_KEYS = { 1: 'rounds', 2: 'work', 3: 'debts', 4: 'search', 5: 'settings' };
