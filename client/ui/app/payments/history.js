// Tells the customer window that a customer's history changed: on the next
// turn, once the change is in the model.

export function raiseHistory() {
  setTimeout(() => document.dispatchEvent(new Event('bl:history')));
}
