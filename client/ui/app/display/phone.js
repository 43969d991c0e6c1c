// A phone number as a link that dials it: only its digits and a leading plus.
export const dialHref = (number) => `tel:${String(number ?? '').replace(/[^\d+]/g, '')}`;
