// How a job is named in the forms' drop-downs: its service ("Job" when none).

export function serviceName(job) {
  const service = job.service != null ? BL.get('service', job.service) : null;
  return service?.data.name || T('Job');
}

// The customer's jobs that exist, in the customer's own order.
export const jobsOf = (customer) => BL.custIdx().job.get(customer) ?? [];
