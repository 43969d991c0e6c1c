// Saving the customer form: the customer, then their address, then their
// contact, each queued only when something changed, so a new customer reaches
// the server before the records that point at it.

import { say, val } from '../shared/fields.js';
import { isEmptyPatch, patchOf, strip } from '../shared/patch.js';
import { ADDRESS_FIELDS, CONTACT_FIELDS, customerDetails } from './records.js';

const ADDRESS_BOXES = ['f_house', 'f_line1', 'f_line2', 'f_town', 'f_county', 'f_post'];
const CONTACT_BOXES = ['f_first', 'f_last', 'f_phone', 'f_mobile', 'f_email'];

const read = (dlg, fields, boxes) => Object.fromEntries(fields.map((f, i) => [f, val(dlg, boxes[i])]));
const anyFilled = (values) => Object.values(values).some((v) => v !== '');

// The stored name is the person's name, else the company, else what an
// existing customer is already called: saving a phone number renames nobody.
export function nameToStore(first, last, company, storedName) {
  const person = [first, last].filter(Boolean).join(' ');
  return person || company || (storedName ?? '').trim();
}

function queuePatch(entity, rec, values) {
  const patch = patchOf(rec.data, values);
  if (!isEmptyPatch(patch)) BL.upsert(entity, rec.uuid, patch);
}

// Gives the customer's id, or false (with the message shown) when the form
// names nobody and nowhere. With no id a new customer is created.
export function saveCustomer(dlg, id) {
  const details = customerDetails(id);
  const company = val(dlg, 'f_company');
  const contact = read(dlg, CONTACT_FIELDS, CONTACT_BOXES);
  const address = read(dlg, ADDRESS_FIELDS, ADDRESS_BOXES);
  const name = nameToStore(contact.first_name, contact.last_name, company, details.customer?.data.name);
  if (!name && !address.house_no && !address.line1) {
    say(dlg, T('Enter a name, a company or a street address.'));
    return false;
  }

  let custId = id;
  const notices = val(dlg, 'f_notices') === true;
  const language = val(dlg, 'f_lang');
  if (details.customer) {
    // a record that never had the choice is left alone until it is ticked
    const choice = notices === (details.customer.data.notices_email === true) ? {} : { notices_email: notices };
    queuePatch('customer', details.customer, { name, company_name: company, language, ...choice });
  } else {
    custId = BL.uuid();
    // notices need an address, so a new customer without one starts with them off
    const choice = notices && contact.email !== '' ? { notices_email: true } : {};
    const fields = { ...strip({ name, company_name: company, language }), ...choice };
    BL.upsert('customer', custId, isEmptyPatch(fields) ? { reference: '' } : fields);
  }

  if (details.address) queuePatch('address', details.address, address);
  else if (anyFilled(address)) BL.upsert('address', BL.uuid(), { customer: custId, is_billing: true, ...strip(address) });

  if (details.contact) queuePatch('contact', details.contact, contact);
  else if (anyFilled(contact)) BL.upsert('contact', BL.uuid(), { customer: custId, is_primary: true, ...strip(contact) });

  return custId;
}
