// Which job stands for a customer, and the area that holds inactive work.

// The first active job, else the first, else none.
export function firstActiveJob(jobs) {
  return jobs.find((j) => j.data.status === 'Active') || jobs[0] || null;
}

// The area named "Inactive" collects work that is not being done: it is
// listed last and never chosen for a new job.
export const INACTIVE_AREA = 'Inactive';
export const isInactiveArea = (name) => name === INACTIVE_AREA;
