// The report requests against a generated company: every total is checked against the
// balances answer and against plain SQL sums over the same ledger rows plus the events the
// test pushed; a hand-made customer checks the age bands; and who may ask is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "money/money_fixture.h"
#include "store/store.h"
#include "support/accounts.h"
#include "support/test_database.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// The report period, both ends inclusive; kOn is both the first date given to the generated ledger
// rows and the day the debts report is aged on, so a row dated 2026-05-20 is 12 days old on it.
constexpr const char* kFrom = "2026-01-01";
constexpr const char* kTo = "2026-06-30";
constexpr const char* kOn = "2026-06-01";

// One event as pushed, kept so event_sum can rebuild the server's side of a total by hand;
// payments are negative pence, as money received is stored, and an empty job or method means the
// field was left out of the push.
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
  // ev-3 falls on kTo and so tests the inclusive end, and it has neither job nor method; ev-4 on
  // 2025-12-31 lies before kFrom, so takings leave it out while balances and debts still count it.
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
    // cust-aged is made a synced customer before its rows are written straight into the store, and
    // it gets one pushed adjustment so the debts report must age a pushed event alongside carried
    // rows.
    co.put("customer", "cust-aged", {{"name", "Aged"}});
    co.add_ledger(
        {ledger_row("a1", "cust-aged", std::nullopt, "2026-01-01", "charge", 5000),
         ledger_row("a2", "cust-aged", std::nullopt, "2026-03-20", "charge", 1500),
         ledger_row("a3", "cust-aged", std::nullopt, "2026-04-15", "charge", 3000),
         ledger_row("a4", "cust-aged", std::nullopt, "2026-05-20", "charge", 2000),
         ledger_row("a5", "cust-aged", std::nullopt, "2026-05-25", "payment", -5500, "pm-cash")});
    push({"ev-aged", "adjustment", "cust-aged", "", "2026-02-10", 1000, ""});
    // Appended last so every per-customer loop also covers cust-aged; its job-0 and job-1 simply
    // sum to zero on both sides of the takings check.
    customers.push_back("cust-aged");
  }

  void push(const PushedEvent& e) {
    json patch = {{"kind", e.kind},
                  {"customer", e.customer},
                  {"entry_date", e.date},
                  {"amount_pence", e.pence}};
    // Optional fields are left out rather than sent empty, so the report gives such a payment a
    // null method, which the takings test files under the empty key.
    if (!e.job.empty()) patch["job"] = e.job;
    if (!e.method.empty()) patch["payment_method"] = e.method;
    co.put("event", e.uuid, patch);
    pushed.push_back(e);
  }

  // A plain sum over the ledger rows of this company that meet `where`.
  std::int64_t ledger_sum(const std::string& where) {
    // The condition is pasted as written after the company filter, so rows held for another
    // company never count; callers pass it in SQL.
    return sql_integer(co.database(),
                       "SELECT sum(amount_pence) FROM ledger_entries WHERE company_id = '" +
                           co.company() + "' AND " + where);
  }

  // The pushed events' sum over those that `pick` chooses.
  template <typename Pick>
  std::int64_t event_sum(Pick pick) const {
    // Adds the pence as stored, so payments give a negative sum that callers negate to compare
    // with the report's positive takings.
    std::int64_t sum = 0;
    for (const auto& e : pushed)
      if (pick(e)) sum += e.pence;
    return sum;
  }

  json get(const std::string& path) {
    const auto r = co.api().get(path, co.admin());
    // EXPECT rather than ASSERT: a failed request is reported, but the caller goes on with
    // whatever JSON came back.
    EXPECT_EQ(r.status, 200) << path << ": " << r.body;
    return r.json;
  }

  MoneyCompany co;
  std::vector<std::string> customers;
  std::vector<PushedEvent> pushed;
};

// BETWEEN includes both ends, as event_in_period does; both compare YYYY-MM-DD strings, whose text
// order is their date order.
std::string in_period(const std::string& column = "entry_date") {
  return column + " BETWEEN '" + kFrom + "' AND '" + kTo + "'";
}

bool event_in_period(const PushedEvent& e) {
  return e.date >= kFrom && e.date <= kTo;
}

TEST(Reports, TakingsAgreeWithPlainSums) {
  ReportsCompany rc;
  const auto answer = rc.get(std::string("/reports/takings?from=") + kFrom + "&to=" + kTo);
  // Each payment row is read by position: 0 the date, 1 the method, 3 the job, 4 who recorded it
  // and 5 the pence; a null key is filed under the empty string.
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
  // The empty method gathers carried rows whose method is NULL and pushed payments sent without
  // one, ev-3's 700 among them. For pm-cash the pushed part is ev-1 alone: -(-1200) adds 1200,
  // while ev-4 falls outside the period.
  for (const std::string method : {"pm-cash", "pm-card", "pm-cheque", ""}) {
    const auto where = method.empty() ? std::string("method IS NULL") : "method = '" + method + "'";
    const auto expected = -rc.ledger_sum("kind = 'payment' AND " + in_period() + " AND " + where) -
                          rc.event_sum([&](const PushedEvent& e) {
                            return payment_in_period(e) && e.method == method;
                          });
    EXPECT_EQ(by_method[method], expected) << "method " << method;
  }
  // Both job-0 and job-1 are asked for every customer; where a job has no payments, both sides
  // stay zero, since the map's missing key reads as 0.
  for (const auto& c : rc.customers)
    for (const auto& job : {c + "-job-0", c + "-job-1"}) {
      const auto expected =
          -rc.ledger_sum("kind = 'payment' AND " + in_period() + " AND job = '" + job + "'") -
          rc.event_sum([&](const PushedEvent& e) { return payment_in_period(e) && e.job == job; });
      EXPECT_EQ(by_job[job], expected) << "job " << job;
    }
  // The carried-over rows name nobody; the pushed payments name the admin who recorded them.
  EXPECT_EQ(by_recorder[""], -rc.ledger_sum("kind = 'payment' AND " + in_period()));
  // The total is the carried payments plus the pushed in-period ones, negated: 1200 + 4500 + 700
  // from ev-1, ev-2 and ev-3.
  EXPECT_EQ(total, by_recorder[""] - rc.event_sum(payment_in_period));
  // Just two recorders appear: the empty one for carried rows, and the admin, who pushed every
  // event through put.
  EXPECT_EQ(by_recorder.size(), 2u);
  EXPECT_GT(total, 0);
}

// A worker's worksheet days: one signed off, one handed in, one handed in and taken back. Their
// cash and cheques count as at the office with the day handed in or signed off; the admin's own,
// a card payment and the day taken back do not.
TEST(Reports, CashAndChequesReachTheOfficeWithTheirWorksheetDay) {
  ReportsCompany rc;
  auto& co = rc.co;
  // The worker's user id, used both to put the worker on the worksheet and to key the expected
  // sums by recorder.
  const std::string worker_id = co.api().get("/me", co.worker()).json.at("user").at("id");
  co.put("worksheet", "ws-a", {{"name", "Monday"}});
  for (const std::string c : {"cust-0", "cust-1", "cust-2"})
    co.put("worksheet_item", "item-" + c,
           {{"worksheet", "ws-a"}, {"job", c + "-job-0"}, {"position", 1}});
  // Puts the worker among ws-a's users before the worker pushes anything that names it.
  ASSERT_EQ(co.api()
                .send("PUT", "/worksheets/ws-a/users", json{{"user_ids", {worker_id}}}.dump(),
                      {{"Authorization", "Bearer " + co.admin()}})
                .status,
            200);
  // Counter giving each worker push its own uuid, such as event-1 or handin-4.
  int n = 0;
  const auto as_worker = [&](const std::string& entity, const json& patch) {
    const auto id = entity + "-" + std::to_string(++n);
    const auto r = co.push(entity, id, patch, co.worker());
    EXPECT_EQ(r["status"], "ok") << r.dump();
    return id;
  };
  // One worked day as the worker: a complete event for the customer's job-0 on ws-a, then one
  // payment per (method, pence) pair, stored negative; gives the payment uuids so a later step can
  // change one.
  const auto day = [&](const std::string& customer, const std::string& date,
                       const std::vector<std::pair<std::string, std::int64_t>>& payments) {
    as_worker("event", {{"kind", "complete"},
                        {"job", customer + "-job-0"},
                        {"worksheet", "ws-a"},
                        {"entry_date", date}});
    std::vector<std::string> ids;
    for (const auto& [method, pence] : payments)
      ids.push_back(as_worker("event", {{"kind", "payment"},
                                        {"customer", customer},
                                        {"job", customer + "-job-0"},
                                        {"entry_date", date},
                                        {"amount_pence", -pence},
                                        {"payment_method", method}}));
    return ids;
  };
  // The 2026-03-02 day is signed off, the 2026-03-09 day handed in, and the 2026-03-10 day handed
  // in with that handin then deleted, so only the first two days count as at the office.
  day("cust-2", "2026-03-02", {{"pm-cash", 800}});
  ASSERT_EQ(co.api().post("/worksheets/ws-a/sign-off", json::object(), co.admin()).status, 200);
  day("cust-0", "2026-03-09", {{"pm-cash", 1500}, {"pm-cheque", 2000}, {"pm-card", 900}});
  as_worker("handin", {{"worksheet", "ws-a"}, {"entry_date", "2026-03-09"}});
  const auto out = day("cust-1", "2026-03-10", {{"pm-cheque", 700}});
  const auto taken_back =
      as_worker("handin", {{"worksheet", "ws-a"}, {"entry_date", "2026-03-10"}});
  ASSERT_EQ(co.remove("handin", taken_back)["status"], "ok");
  // An admin correcting how it was paid leaves it the worker's.
  co.put("event", out[0], {{"payment_method", "pm-cash"}});

  const auto answer = rc.get(std::string("/reports/takings?from=") + kFrom + "&to=" + kTo);
  const auto& carried = answer["carried_methods"];
  // The company's starting methods "Cash" and "Cheque" count too; "pm-card" is neither.
  const auto holds = [&](const char* kind, const char* id) {
    const auto& ids = carried[kind];
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  EXPECT_TRUE(holds("cash", "pm-cash") && holds("cheque", "pm-cheque"));
  EXPECT_EQ(carried["cash"].size() + carried["cheque"].size(), 4u) << carried.dump();
  // Keyed by (recorder, cash or cheque): first the pence recorded, second the pence counted at the
  // office, read from column 6.
  std::map<std::pair<std::string, std::string>, std::pair<std::int64_t, std::int64_t>> sums;
  for (const auto& row : answer["payments"]) {
    // Carried rows name no recorder, and a row without a method belongs to no kind, so both are
    // skipped.
    if (row[1].is_null() || row[4].is_null()) continue;
    for (const auto& [kind, ids] : carried.items())
      for (const auto& id : ids)
        if (row[1] == id) {
          auto& [recorded, at_office] = sums[{row[4], kind}];
          recorded += row[5].get<std::int64_t>();
          at_office += row[6].get<std::int64_t>();
        }
  }
  // Plain sums over the stored payment events, the days at the office named by hand.
  const bool pg = co.database().starts_with("postgres");
  const auto field = [&](const std::string& f) {
    return pg ? "(data ->> '" + f + "')" : "json_extract(data, '$." + f + "')";
  };
  // Sums the stored, undeleted payment events of one recorder and method over the given dates,
  // negated to match the report; the recorder is the actor kept in the data when there is one,
  // else updated_by.
  const auto taken = [&](const std::string& by, const std::string& method,
                         const std::string& dates) {
    return -sql_integer(co.database(),
                        "SELECT sum(" + field("amount_pence") + (pg ? "::bigint" : "") +
                            ") FROM sync_records WHERE company_id = '" + co.company() +
                            "' AND entity = 'event' AND NOT deleted AND " + field("kind") +
                            " = 'payment' AND coalesce(" + field("actor") + ", updated_by) = '" +
                            by + "' AND " + field("payment_method") + " = '" + method + "' AND " +
                            field("entry_date") + dates);
  };
  const std::string in_the_period = std::string(" BETWEEN '") + kFrom + "' AND '" + kTo + "'";
  const std::string at_office = " IN ('2026-03-02', '2026-03-09')";
  const std::string admin_id = co.api().get("/me", co.admin()).json.at("user").at("id");
  using Sums = std::pair<std::int64_t, std::int64_t>;
  // Worker cash is 800 and 1500 plus the 700 cheque re-marked as cash, but only the first two days
  // reached the office: 3000 and 2300. Worker cheques keep just the 2000, all at the office, and
  // the card's 900 is in neither kind. The admin's only in-period cash is ev-1's 1200, never at
  // the office.
  const std::vector<std::tuple<std::string, std::string, std::string, Sums>> cases = {
      {worker_id, "cash", "pm-cash", {800 + 1500 + 700, 800 + 1500}},
      {worker_id, "cheque", "pm-cheque", {2000, 2000}},
      {admin_id, "cash", "pm-cash", {1200, 0}},
  };
  for (const auto& [by, kind, method, expected] : cases) {
    const auto got = sums[std::make_pair(by, kind)];
    EXPECT_EQ(got, expected) << by << " " << kind;
    EXPECT_EQ(got.first, taken(by, method, in_the_period)) << by << " " << kind;
    EXPECT_EQ(got.second, taken(by, method, at_office)) << by << " " << kind;
  }
  // No other pair may appear, so carried rows, the card payment and ev-4 outside the period add
  // nothing.
  EXPECT_EQ(sums.size(), cases.size());
}

TEST(Reports, WorkDoneAgreesWithPlainSums) {
  ReportsCompany rc;
  const auto answer = rc.get(std::string("/reports/work?from=") + kFrom + "&to=" + kTo);
  std::int64_t done = 0, value = 0;
  // Column 5 is the number of visits a row counts and column 6 their value, so the sums must equal
  // the count and the total of carried charges in the period.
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
  // Without events, /balances gives only what the carried ledger rows make each customer owe.
  const auto balances = rc.get("/balances?include_events=false");
  const auto answer = rc.get(std::string("/reports/debts?on=") + kOn);
  std::map<std::string, json> rows;
  // Report rows are keyed by their first column, the customer id.
  for (const auto& row : answer["customers"]) rows[row[0]] = row;
  for (const auto& c : rc.customers) {
    const auto events = rc.event_sum([&](const PushedEvent& e) { return e.customer == c; });
    // A customer missing from the balances answer counts as owing 0.
    const std::int64_t carried = balances["customers"].value(c, std::int64_t{0});
    const auto owed = rc.ledger_sum("customer = '" + c + "'") + events;
    // Checks /balances against the plain ledger sum first, so a mismatch further on belongs to the
    // report alone.
    ASSERT_EQ(carried + events, owed) << c;
    // A customer who owes nothing or is in credit must be left out of the report.
    if (owed <= 0) {
      EXPECT_FALSE(rows.contains(c)) << c << " owes nothing but is listed";
      continue;
    }
    ASSERT_TRUE(rows.contains(c)) << c << " owes " << owed;
    const auto& row = rows[c];
    EXPECT_EQ(row[1], owed) << c;
    // Columns 2 to 5 are the age bands and together must split the whole debt given in column 1.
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
  // A second company with its own admin token, whose reports must come back empty rather than
  // refused.
  const auto other = sign_up(rc.co.api(), "Other Rounds", "other@example.com");
  const std::vector<std::string> paths = {
      std::string("/reports/takings?from=") + kFrom + "&to=" + kTo,
      std::string("/reports/work?from=") + kFrom + "&to=" + kTo,
      std::string("/reports/debts?on=") + kOn};
  for (const auto& path : paths) {
    EXPECT_EQ(rc.co.api().get(path, rc.co.worker()).status, 403) << path;
    // With no token the answer is 401, while the company's own worker gets 403.
    EXPECT_EQ(rc.co.api().get(path, "").status, 401) << path;
    const auto theirs = rc.co.api().get(path, other.token);
    ASSERT_EQ(theirs.status, 200) << path;
    // Whichever of these lists an answer holds must be empty.
    for (const char* list : {"payments", "visits", "customers"})
      if (theirs.json.contains(list)) {
        EXPECT_TRUE(theirs.json[list].empty()) << path;
      }
  }
}

TEST(Reports, PeriodsAreBounded) {
  ReportsCompany rc;
  // A period may span at most 366 days counting both ends: 2026-01-01 to 2027-01-01 is 366 and
  // passes, one day more is refused. A reversed period, an impossible date such as 2026-02-30, a
  // missing from and a missing or non-date on are refused too.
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
