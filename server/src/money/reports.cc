#include "money/reports.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "money/aged_debts.h"
#include "money/cash_methods.h"

namespace rezevo::money {
namespace {

using nlohmann::json;
using Opt = std::optional<std::string>;

json text_or_null(const Opt& v) {
  return v ? json(*v) : json();
}

struct Taken {
  std::int64_t pence = 0;
  std::int64_t at_office = 0;  // of it, what has reached the office
};

struct VisitSums {
  std::int64_t visits = 0;
  std::int64_t pence = 0;
  std::int64_t due = 0;
  std::int64_t on_time = 0;
};

json stamped(store::RecordTx& tx, json answer) {
  answer["seq"] = tx.last_seq();
  return answer;
}

// The jobs and days whose money has reached the office: the job was ticked that day on a
// worksheet, and the tick is signed off or that worksheet day is handed in.
std::set<std::pair<std::string, std::string>> office_days(store::RecordTx& tx,
                                                          const std::string& from,
                                                          const std::string& to) {
  std::set<std::pair<std::string, std::string>> handed_in;
  for (auto& h : tx.reports().handins(from, to))
    handed_in.emplace(std::move(h.worksheet), std::move(h.date));
  std::set<std::pair<std::string, std::string>> days;
  for (auto& t : tx.reports().tick_days(from, to))
    if (t.signed_off || handed_in.contains({t.worksheet, t.date}))
      days.emplace(std::move(t.job), std::move(t.date));
  return days;
}

}  // namespace

json takings_report(store::RecordTx& tx, const std::string& from, const std::string& to) {
  using Key = std::tuple<std::string, Opt, std::string, Opt, Opt>;
  const auto office = office_days(tx, from, to);
  std::map<Key, Taken> taken;
  for (const auto& r : tx.reports().payments(from, to)) {
    auto& t = taken[{r.date, r.method, r.customer, r.job, r.by}];
    t.pence -= r.pence;  // a payment is below 0
    if (r.job && office.contains({*r.job, r.date})) t.at_office -= r.pence;
  }
  json rows = json::array();
  for (const auto& [k, t] : taken)
    rows.push_back({std::get<0>(k), text_or_null(std::get<1>(k)), std::get<2>(k),
                    text_or_null(std::get<3>(k)), text_or_null(std::get<4>(k)), t.pence,
                    t.at_office});
  json carried = {{"cash", json::array()}, {"cheque", json::array()}};
  for (const auto& m : tx.reports().payment_methods())
    if (const auto money = carried_money(m.name))
      carried[*money == CarriedMoney::cash ? "cash" : "cheque"].push_back(m.id);
  return stamped(tx, {{"from", from},
                      {"to", to},
                      {"payments", std::move(rows)},
                      {"carried_methods", std::move(carried)}});
}

json work_report(store::RecordTx& tx, const std::string& from, const std::string& to) {
  using Key = std::tuple<std::string, std::string, std::string, Opt, Opt>;
  std::map<Key, VisitSums> sums;
  for (const auto& r : tx.reports().visits(from, to)) {
    const bool done = r.kind != "skip";
    auto& s = sums[{r.date, done ? "done" : "not_done", r.customer, r.job, r.by}];
    s.visits += 1;
    s.pence += r.pence;
    if (r.prev_due) {
      s.due += 1;
      if (done && r.date <= *r.prev_due) s.on_time += 1;
    }
  }
  json rows = json::array();
  for (const auto& [k, s] : sums)
    rows.push_back({std::get<0>(k), std::get<1>(k), std::get<2>(k), text_or_null(std::get<3>(k)),
                    text_or_null(std::get<4>(k)), s.visits, s.pence, s.due, s.on_time});
  return stamped(tx, {{"from", from}, {"to", to}, {"visits", std::move(rows)}});
}

json debts_report(store::RecordTx& tx, const std::string& on) {
  std::unordered_map<std::string, std::int64_t> balance;
  for (const auto& c : tx.ledger().customer_totals()) balance[c.customer] += c.balance_pence;
  std::unordered_map<std::string, std::vector<store::DatedAmount>> event_debits;
  for (const auto& e : tx.reports().event_amounts()) {
    balance[e.customer] += e.pence;
    if (e.pence > 0) event_debits[e.customer].push_back({e.date, e.pence});
  }
  // No ledger row is newer than this date, and on one day the events are the newer: the debits
  // of events from that day on come before every ledger row, which need explain only the rest.
  const auto ledger_until = tx.reports().newest_ledger_date();
  json rows = json::array();
  for (const auto& [customer, owed] : balance) {
    if (owed <= 0) continue;
    // Ledger rows and events together, newest first; on one day the events are the newer.
    auto debits = event_debits[customer];
    std::stable_sort(debits.begin(), debits.end(),
                     [](const auto& a, const auto& b) { return a.date > b.date; });
    std::int64_t left = ledger_until ? owed : 0;
    for (auto d = debits.begin(); left > 0 && d != debits.end() && d->date >= *ledger_until; ++d)
      left -= d->pence;
    const auto older = tx.reports().newest_debits(customer, left);
    std::vector<store::DatedAmount> merged;
    std::merge(debits.begin(), debits.end(), older.begin(), older.end(), std::back_inserter(merged),
               [](const auto& a, const auto& b) { return a.date > b.date; });
    const auto aged = age_debt(owed, merged, on);
    rows.push_back(
        {customer, owed, aged.bands[0], aged.bands[1], aged.bands[2], aged.bands[3], aged.oldest});
  }
  return stamped(tx, {{"on", on}, {"customers", std::move(rows)}});
}

}  // namespace rezevo::money
