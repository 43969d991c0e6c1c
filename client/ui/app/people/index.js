// People and worksheet holders: the People screen (levels, permissions,
// removing, restoring and adding people), the staff choice and "Who works"
// dialog of the Schedule, and a worker's "Edit".

import { lineIcon } from '../frame/icons.js';
import { ADMINS, SIGNED_IN } from '../frame/registry.js';
import { UI } from '../frame/state.js';
import { untilSignOut } from '../frame/fields.js';
import { addPerson } from './addform.js';
import { assignWorker } from './assign.js';
import { changeLevel, setActive } from './changes.js';
import { peopleDialog } from './holders.js';
import { loadUsers } from './list.js';
import { setWorkerPerm } from './perms.js';
import { renderUsers } from './screen.js';
import { workerEdit } from './workeredit.js';

export { assignSelect } from './assign.js';
export { ensureNames, namesKey } from './names.js';

export const peopleScreen = {
  name: 'users',
  view: 'users',
  label: () => T('People'),
  roles: ADMINS,
  icon: lineIcon('<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20a6.5 6.5 0 0 1 13 0"/><path d="M16 4.5a3.5 3.5 0 0 1 0 7M18 14.5a6.5 6.5 0 0 1 3.5 5.5"/>'),
  fields: {
    users: untilSignOut(null), // the people list; none until it arrives
    usersErr: untilSignOut(''), // why fetching it failed
  },
  redrawOn: () => [Boolean(UI.users), UI.usersErr],
  // the list is fetched each time the section is entered
  prepare() {
    if (UI.shown !== 'users') loadUsers();
  },
  draw: renderUsers,
  redraw: 'none',
  actions: {
    active: setActive,
    people: (button) => peopleDialog(button.dataset.ws),
    wedit: { run: workerEdit, roles: SIGNED_IN },
  },
  changes: [
    { on: 'input.perm', run: setWorkerPerm },
    { on: 'select.wk-assign', run: assignWorker },
    { on: 'select.role[data-user]', run: changeLevel },
  ],
  submits: [{ on: '#adduser', run: addPerson }],
};
