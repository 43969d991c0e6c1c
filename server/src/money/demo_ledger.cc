/*
 * Generates seeded demo ledger rows and adds them to a company's ledger. add_demo_ledger reads
 * every live job and payment method, turns the jobs into DemoJob values, and hands them to
 * demo_ledger. Every random choice comes from one mt19937_64, so the same seed, jobs, methods and
 * date give the same rows. Each row id is a seed-based prefix plus the row's position, so two runs
 * with the same seed produce the same ids.
 */
#include "money/demo_ledger.h"

#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "sync/civil_date.h"
#include "sync/json_fields.h"

namespace rezevo::money {
namespace {

constexpr std::int64_t kRecordsPerPage = 5000;

// The id and fields of every live record of one entity, page by page.
std::vector<std::pair<std::string, nlohmann::json>> all_of(store::RecordTx& tx,
                                                           const std::string& entity) {
  std::vector<std::pair<std::string, nlohmann::json>> out;
  // Pages through the change feed from seq 0 up to the last seq at the start, 5000 records at a
  // time, and skips deleted records.
  std::int64_t since = 0;
  for (;;) {
    auto page = tx.changes({since, kRecordsPerPage, 0, tx.last_seq()}, {entity});
    for (auto& r : page.changes)
      if (!r.deleted) out.emplace_back(std::move(r.uuid), nlohmann::json::parse(r.data_json));
    if (!page.more) return out;
    since = page.next_since;
  }
}

}  // namespace

std::vector<store::LedgerEntry> demo_ledger(const std::vector<DemoJob>& jobs,
                                            const std::vector<std::string>& methods,
                                            std::int64_t rows, std::uint64_t seed,
                                            const std::string& until) {
  std::mt19937_64 random(seed);
  const auto roll = [&](std::int64_t n) {
    // roll(n) gives 0 to n-1 by modulo, so n must be above 0.
    return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n));
  };
  // An unreadable `until` falls back to 2026-01-01.
  const auto end = sync::parse_date(until).value_or(sync::from_ymd(2026, 1, 1));
  const auto njobs = static_cast<std::int64_t>(jobs.size());
  std::vector<store::LedgerEntry> out;
  out.reserve(static_cast<std::size_t>(rows));
  const std::string prefix = "demo-ledger-" + std::to_string(seed) + "-";
  auto add = [&](const DemoJob& job, bool on_job, sync::CivilDate date, std::string kind,
                 std::int64_t amount, std::optional<std::string> method, std::string details) {
    store::LedgerEntry e;
    e.uuid = prefix + std::to_string(out.size());
    e.customer = job.customer;
    if (on_job) e.job = job.id;
    e.date = sync::format_date(date);
    e.kind = std::move(kind);
    e.amount_pence = amount;
    e.method = std::move(method);
    e.details = std::move(details);
    out.push_back(std::move(e));
  };

  // Each job gets its share of rows, walking back in time from `until` one visit at a time.
  for (std::int64_t j = 0; j < njobs && static_cast<std::int64_t>(out.size()) < rows; ++j) {
    const DemoJob& job = jobs[static_cast<std::size_t>(j)];
    // The rows split evenly, and the first rows % njobs jobs take one more: 10 rows over 3 jobs
    // gives 4, 3 and 3.
    const std::int64_t share = rows / njobs + (j < rows % njobs ? 1 : 0);
    const std::int64_t weeks = std::max<std::int64_t>(1, job.weeks);
    // The first visit falls 1 to `weeks` weeks before the end, which spreads out jobs on the same
    // rhythm. Each later visit steps a further `weeks` back.
    auto visit = sync::add_weeks(end, -1 - roll(weeks));
    for (std::int64_t made = 0; made < share; visit = sync::add_weeks(visit, -weeks)) {
      add(job, true, visit, "charge", job.price_pence, std::nullopt, "Window cleaning");
      // A share can run out just after a charge or an adjustment, so a job's oldest visit may be
      // left unpaid.
      if (++made == share) break;
      // About one visit in 20 gets an adjustment of 100 to 1000 pence, either a credit or extra
      // work with equal odds.
      if (roll(20) == 0) {
        const std::int64_t pence = (1 + roll(10)) * 100;
        const bool credit = roll(2) == 0;
        add(job, true, visit, "adjustment", credit ? -pence : pence, std::nullopt,
            credit ? "Goodwill credit" : "Extra work");
        if (++made == share) break;
      }
      // About one visit in 8 gets no payment, so its charge stays owed.
      if (roll(8) == 0) continue;  // left owing
      std::optional<std::string> method;
      if (!methods.empty() && roll(10) != 0)
        method = methods[static_cast<std::size_t>(roll(static_cast<std::int64_t>(methods.size())))];
      // The payment falls 0 to 9 days after the visit and clears the full price. About one payment
      // in 10 has no method (every payment when there are no methods), and about one in 15 is
      // booked to the customer only.
      add(job, roll(15) != 0, sync::CivilDate{visit.days + roll(10)}, "payment", -job.price_pence,
          std::move(method), "");
      ++made;
    }
  }
  return out;
}

void add_demo_ledger(store::RecordTx& tx, std::int64_t rows, std::uint64_t seed,
                     const std::string& until) {
  std::vector<DemoJob> jobs;
  for (const auto& [id, data] : all_of(tx, "job")) {
    const auto customer = sync::text_field(data, "customer");
    if (!customer) continue;
    // Jobs with no customer are skipped. A missing price counts as 0 and a missing frequency as 4
    // weeks.
    jobs.push_back({id, *customer, sync::int_field(data, "price_pence").value_or(0),
                    sync::int_field(data, "frequency_weeks").value_or(4)});
  }
  // demo_ledger divides by the number of jobs, so it is only reached with at least one.
  if (jobs.empty()) return;
  std::vector<std::string> methods;
  for (auto& method : all_of(tx, "payment_method")) methods.push_back(std::move(method.first));
  tx.ledger().add_many(demo_ledger(jobs, methods, rows, seed, until));
}

}  // namespace rezevo::money
