// The report requests against a generated company: every total is checked against the
// balances answer and against plain SQL sums over the same ledger rows plus the events the
// test pushed; a hand-made customer checks the age bands; and who may ask is checked.
#include <gtest/gtest.h>

#include <map>

#include "money/money_fixture.h"
#include "store/store.h"
#include "support/accounts.h"
#include "support/test_database.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

constexpr const char* kFrom = "2026-01-01";
constexpr const char* kTo = "2026-06-30";
constexpr const char* kOn = "2026-06-01";

struct PushedEvent {
  std::string uuid;
  std::string kind;
  std::string customer;
  std::string job;
  std::string date;
  std::int64_t pence;
  std::string method;  // payments only
};

// Eight customers with a job or two each, three payment methods, 4,000 ledger rows and a few
// events of every money kind; plus "cust-aged", whose rows make each age band.
class ReportsCompany {
 public:
  ReportsCompany() {
    customers = co.add_generated({"pm-cash", "pm-card", "pm-cheque"}, 4000, 11, kOn);
    const std::vector<PushedEvent> events = {
        {"ev-1", "payment", "cust-0", "cust-0-job-0", "2026-02-03", -1200, "pm-cash"},
        {"ev-2", "payment", "cust-3", "cust-3-job-1", "2026-05-30", -4500, "pm-card"},
        {"ev-3", "payment", "cust-3", "", "2026-06-30", -700, ""},
        {"ev-4", "payment", "cust-5", "cust-5-job-0", "2025-12-31", -999, "pm-cash"},
        {"ev-5", "adjustment", "cust-6", "", "2026-03-03", 2500, ""},
        {"ev-6", "adjustment", "cust-1", "", "2026-04-04", -300, ""},
    };
    for (const auto& e : events) push(e);
    co.put("customer", "cust-aged", {{"name", "Aged"}});
    co.add_ledger(
        {ledger_row("a1", "cust-aged", std::nullopt, "2026-01-01", "charge", 5000),
         ledger_row("a2", "cust-aged", std::nullopt, "2026-03-20", "charge", 1500),
         ledger_row("a3", "cust-aged", std::nullopt, "2026-04-15", "charge", 3000),
         ledger_row("a4", "cust-aged", std::nullopt, "2026-05-20", "charge", 2000),
         ledger_row("a5", "cust-aged", std::nullopt, "2026-05-25", "payment", -5500, "pm-cash")});
    push({"ev-aged", "adjustment", "cust-aged", "", "2026-02-10", 1000, ""});
    customers.push_back("cust-aged");
  }

  void push(const PushedEvent& e) {
    json patch = {{"kind", e.kind},
                  {"customer", e.customer},
                  {"entry_date", e.date},
                  {"amount_pence", e.pence}};
    if (!e.job.empty()) patch["job"] = e.job;
    if (!e.method.empty()) patch["payment_method"] = e.method;
    co.put("event", e.uuid, patch);
    pushed.push_back(e);
  }

  // A plain sum over the ledger rows of this company that meet `where`.
  std::int64_t ledger_sum(const std::string& where) {
    return sql_integer(co.database(),
                       "SELECT sum(amount_pence) FROM ledger_entries WHERE company_id = '" +
                           co.company() + "' AND " + where);
  }

  // The pushed events' sum over those that `pick` chooses.
  template <typename Pick>
  std::int64_t event_sum(Pick pick) const {
    std::int64_t sum = 0;
    for (const auto& e : pushed)
      if (pick(e)) sum += e.pence;
    return sum;
  }

  json get(const std::string& path) {
    const auto r = co.api().get(path, co.admin());
    EXPECT_EQ(r.status, 200) << path << ": " << r.body;
    return r.json;
  }

  MoneyCompany co;
  std::vector<std::string> customers;
  std::vector<PushedEvent> pushed;
};

std::string in_period(const std::string& column = "entry_date") {
  return column + " BETWEEN '" + kFrom + "' AND '" + kTo + "'";
}

bool event_in_period(const PushedEvent& e) {
  return e.date >= kFrom && e.date <= kTo;
}

TEST(Reports, TakingsAgreeWithPlainSums) {
  ReportsCompany rc;
  const auto answer = rc.get(std::string("/reports/takings?from=") + kFrom + "&to=" + kTo);
  std::map<std::string, std::int64_t> by_method, by_job, by_recorder;
  std::int64_t total = 0;
  for (const auto& row : answer["payments"]) {
    const std::int64_t pence = row[5];
    EXPECT_GE(row[0].get<std::string>(), kFrom);
    EXPECT_LE(row[0].get<std::string>(), kTo);
    by_method[row[1].is_null() ? "" : row[1].get<std::string>()] += pence;
    by_job[row[3].is_null() ? "" : row[3].get<std::string>()] += pence;
    by_recorder[row[4].is_null() ? "" : row[4].get<std::string>()] += pence;
    total += pence;
  }
  const auto payment_in_period = [](const PushedEvent& e) {
    return e.kind == "payment" && event_in_period(e);
  };
  for (const std::string method : {"pm-cash", "pm-card", "pm-cheque", ""}) {
    const auto where = method.empty() ? std::string("method IS NULL") : "method = '" + method + "'";
    const auto expected = -rc.ledger_sum("kind = 'payment' AND " + in_period() + " AND " + where) -
                          rc.event_sum([&](const PushedEvent& e) {
                            return payment_in_period(e) && e.method == method;
                          });
    EXPECT_EQ(by_method[method], expected) << "method " << method;
  }
  for (const auto& c : rc.customers)
    for (const auto& job : {c + "-job-0", c + "-job-1"}) {
      const auto expected =
          -rc.ledger_sum("kind = 'payment' AND " + in_period() + " AND job = '" + job + "'") -
          rc.event_sum([&](const PushedEvent& e) { return payment_in_period(e) && e.job == job; });
      EXPECT_EQ(by_job[job], expected) << "job " << job;
    }
  // The carried-over rows name nobody; the pushed payments name the admin who recorded them.
  EXPECT_EQ(by_recorder[""], -rc.ledger_sum("kind = 'payment' AND " + in_period()));
  EXPECT_EQ(total, by_recorder[""] - rc.event_sum(payment_in_period));
  EXPECT_EQ(by_recorder.size(), 2u);
  EXPECT_GT(total, 0);
}

TEST(Reports, WorkDoneAgreesWithPlainSums) {
  ReportsCompany rc;
  const auto answer = rc.get(std::string("/reports/work?from=") + kFrom + "&to=" + kTo);
  std::int64_t done = 0, value = 0;
  for (const auto& row : answer["visits"]) {
    ASSERT_EQ(row[1], "done");  // no tick was pushed: every visit is a carried-over charge
    done += row[5].get<std::int64_t>();
    value += row[6].get<std::int64_t>();
  }
  EXPECT_EQ(value, rc.ledger_sum("kind = 'charge' AND " + in_period()));
  EXPECT_EQ(done, sql_integer(rc.co.database(),
                              "SELECT count(*) FROM ledger_entries WHERE company_id = '" +
                                  rc.co.company() + "' AND kind = 'charge' AND " + in_period()));
  EXPECT_GT(done, 0);
}

TEST(Reports, AgedDebtsSumToEachBalance) {
  ReportsCompany rc;
  const auto balances = rc.get("/balances?include_events=false");
  const auto answer = rc.get(std::string("/reports/debts?on=") + kOn);
  std::map<std::string, json> rows;
  for (const auto& row : answer["customers"]) rows[row[0]] = row;
  for (const auto& c : rc.customers) {
    const auto events = rc.event_sum([&](const PushedEvent& e) { return e.customer == c; });
    const std::int64_t carried = balances["customers"].value(c, std::int64_t{0});
    const auto owed = rc.ledger_sum("customer = '" + c + "'") + events;
    ASSERT_EQ(carried + events, owed) << c;
    if (owed <= 0) {
      EXPECT_FALSE(rows.contains(c)) << c << " owes nothing but is listed";
      continue;
    }
    ASSERT_TRUE(rows.contains(c)) << c << " owes " << owed;
    const auto& row = rows[c];
    EXPECT_EQ(row[1], owed) << c;
    EXPECT_EQ(row[2].get<std::int64_t>() + row[3].get<std::int64_t>() + row[4].get<std::int64_t>() +
                  row[5].get<std::int64_t>(),
              owed)
        << c;
  }
  // Newest debits first: 2,000 (12 days), 3,000 (47), 1,500 (73), then 500 of the adjustment
  // of 111 days ago; the charge of 2026-01-01 is paid.
  EXPECT_EQ(rows["cust-aged"],
            json::array({"cust-aged", 7000, 2000, 3000, 1500, 500, "2026-02-10"}));
}

TEST(Reports, OnlyTheCompanysOwnAdminsMayAsk) {
  ReportsCompany rc;
  const auto other = sign_up(rc.co.api(), "Other Rounds", "other@example.com");
  const std::vector<std::string> paths = {
      std::string("/reports/takings?from=") + kFrom + "&to=" + kTo,
      std::string("/reports/work?from=") + kFrom + "&to=" + kTo,
      std::string("/reports/debts?on=") + kOn};
  for (const auto& path : paths) {
    EXPECT_EQ(rc.co.api().get(path, rc.co.worker()).status, 403) << path;
    EXPECT_EQ(rc.co.api().get(path, "").status, 401) << path;
    const auto theirs = rc.co.api().get(path, other.token);
    ASSERT_EQ(theirs.status, 200) << path;
    for (const char* list : {"payments", "visits", "customers"})
      if (theirs.json.contains(list)) {
        EXPECT_TRUE(theirs.json[list].empty()) << path;
      }
  }
}

TEST(Reports, PeriodsAreBounded) {
  ReportsCompany rc;
  const std::vector<std::pair<std::string, int>> cases = {
      {"/reports/takings?from=2026-01-01&to=2026-12-31", 200},
      {"/reports/takings?from=2024-01-01&to=2024-12-31", 200},  // a leap year
      {"/reports/takings?from=2026-01-01&to=2027-01-01", 200},  // 366 days, as a leap year
      {"/reports/takings?from=2026-01-01&to=2027-01-02", 422},
      {"/reports/work?from=2026-02-01&to=2026-01-31", 422},
      {"/reports/work?from=2026-02-30&to=2026-03-01", 422},
      {"/reports/work?to=2026-03-01", 422},
      {"/reports/debts?on=yesterday", 422},
      {"/reports/debts", 422},
  };
  for (const auto& [path, status] : cases)
    EXPECT_EQ(rc.co.api().get(path, rc.co.admin()).status, status) << path;
}

}  // namespace
}  // namespace rezevo::test
