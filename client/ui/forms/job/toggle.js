// "Set inactive" / "Set active": an active job becomes inactive, any other
// status becomes active.

export function toggleJob(jobId) {
  const job = BL.get('job', jobId);
  if (!job) return;
  BL.upsert('job', jobId, { status: job.data.status === 'Active' ? 'InActive' : 'Active' });
}
