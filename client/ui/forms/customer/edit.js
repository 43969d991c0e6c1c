// "Correct customer details": the customer form alone. Its one caller is a
// worksheet row's "Edit", for a worker an admin allows to correct details.

import { customerBody } from './body.js';
import { customerDetails } from './records.js';
import { saveCustomer } from './save.js';

export function editCustomer(id) {
  modal(T('Correct customer details'), customerBody(customerDetails(id), false), [
    { label: T('Cancel') },
    {
      label: T('Save'),
      primary: true,
      run(dlg) {
        if (saveCustomer(dlg, id) === false) return true;
        toast(T('Saved'));
        return undefined;
      },
    },
  ]);
}
