/*
 * Builds a worker's scope by walking records in order: the live worksheets they hold, the jobs
 * listed on those, then those jobs' customers and hidden-price flags, and finally their
 * permissions. epoch hashes the finished sets into a version number, and visibility hands the same
 * sets to the store for a pull.
 */
#include "sync/worker_scope.h"

#include "sync/json_fields.h"

namespace rezevo::sync {

WorkerScope WorkerScope::of(store::RecordTx& tx, const std::string& user_id) {
  WorkerScope s;
  for (const auto& holder : tx.find("worksheet_user", store::RefField::user, user_id)) {
    const auto ws = text_field(holder.data, "worksheet");
    if (!ws) continue;
    const auto sheet = tx.get("worksheet", *ws);
    // Holdings of missing or deleted worksheets are dropped, so their jobs never enter the scope.
    if (sheet && !sheet->deleted) s.worksheets.insert(*ws);
  }
  for (const auto& ws : s.worksheets)
    for (const auto& item : tx.find("worksheet_item", store::RefField::worksheet, ws))
      if (const auto job = text_field(item.data, "job")) s.jobs.insert(*job);
  for (const auto& id : s.jobs) {
    const auto job = tx.get("job", id);
    // A deleted job stays in jobs but adds no customer and no hidden price.
    if (!job || job->deleted) continue;
    if (const auto customer = text_field(job->data, "customer")) s.customers.insert(*customer);
    if (bool_field(job->data, "hide_price")) s.hidden_price_jobs.insert(id);
  }
  // Without a live worker_perm record the defaults stand: payments allowed, customer edits not.
  if (const auto perm = tx.get("worker_perm", user_id); perm && !perm->deleted) {
    s.record_payments = bool_field(perm->data, "record_payments");
    s.edit_customers = bool_field(perm->data, "edit_customers");
  }
  return s;
}

std::int64_t WorkerScope::epoch(std::int64_t company_epoch) const {
  // FNV-1a over everything that decides what is visible.
  std::uint64_t h = 14695981039346656037ull;
  const auto mix = [&h](const std::string& text) {
    // Each text ends with a 0xff byte, which valid UTF-8 never contains, so ids "ab","c" and
    // "a","bc" hash differently.
    for (const unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xff) * 1099511628211ull;
  };
  mix(std::to_string(company_epoch));
  for (const auto* set : {&worksheets, &jobs, &customers, &hidden_price_jobs}) {
    for (const auto& id : *set) mix(id);
    // The "|" after each set marks where it ends, so an id moving from one set to the next changes
    // the hash.
    mix("|");
  }
  // Keeping 52 bits and adding 1 gives a value from 1 to 2^52, which a double holds exactly and
  // which is never 0 or -1.
  return static_cast<std::int64_t>(h & ((1ull << 52) - 1)) + 1;
}

store::Visibility WorkerScope::visibility(const std::string& user_id) const {
  return {user_id,
          {worksheets.begin(), worksheets.end()},
          {jobs.begin(), jobs.end()},
          {customers.begin(), customers.end()}};
}

}  // namespace rezevo::sync
