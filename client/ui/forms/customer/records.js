// The three records the customer form edits: the customer, their best address
// and their main contact.

export const ADDRESS_FIELDS = ['house_no', 'line1', 'line2', 'town', 'county', 'postcode'];
export const CONTACT_FIELDS = ['first_name', 'last_name', 'phone', 'mobile', 'email'];

// The primary contact, else the first in the model's order.
export function mainContact(contacts) {
  if (!contacts?.length) return null;
  return contacts.find((c) => c.data.is_primary) || contacts[0];
}

// Records (with uuid and data) or null for each; all null for a new customer.
export function customerDetails(id) {
  if (id == null) return { customer: null, address: null, contact: null };
  const ci = BL.custIdx();
  return {
    customer: BL.get('customer', id),
    address: BL.bestAddr(ci.addr.get(id)),
    contact: mainContact(ci.contact.get(id)),
  };
}
