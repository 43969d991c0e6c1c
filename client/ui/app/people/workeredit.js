// A worker's "Edit" on a worksheet row: "Correct customer details", drawn
// only for a worker an admin allows to correct them (the server checks too).

export function workerEdit(button) {
  if (!BL.myPerms().edit_customers) return;
  const customer = button.dataset.cu;
  if (customer) globalThis.Forms.editCustomer(customer, true);
}
