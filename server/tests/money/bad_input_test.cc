// Money requests given what the client may send but the server once misread: a null that
// clears, a pushed deletion of carried-over money, and what a worksheet owes by method.
#include <gtest/gtest.h>

#include "money/money_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// Tests two money paths, each against a MoneyCompany of its own seeded by add_customer_with_job
// with one customer, one job, cash and card methods, and a worksheet holding that job.
// ledger_entry reads an entry back through the customer's ledger page, so results are checked as
// the API presents them. The first test sends history updates with a null field, expects only a
// payment method to be cleared, and undoes each clear. The second compares the worksheet's owed
// method with /balances, then expects sync pushes that touch carried-over ledger entries to be
// refused.
constexpr const char* kCust = "cust-1";
constexpr const char* kJob = "job-1";

void add_customer_with_job(MoneyCompany& co) {
  co.put("customer", kCust, {{"name", "Mrs Hill"}});
  co.put("job", kJob, {{"customer", kCust}, {"price_pence", 1500}, {"frequency_weeks", 4}});
  co.put("payment_method", "pm-cash", {{"name", "Cash"}});
  co.put("payment_method", "pm-card", {{"name", "Card"}});
  co.put("worksheet", "sheet-1", {{"name", "Monday"}});
  co.put("worksheet_item", "item-1", {{"worksheet", "sheet-1"}, {"job", kJob}, {"position", 1}});
}

// Returns the entry whose uuid matches, or a null json when the ledger page lacks it; the tests
// use is_null to tell that an entry is gone.
json ledger_entry(MoneyCompany& co, const std::string& uuid) {
  const auto page = co.api().get(std::string("/customers/") + kCust + "/ledger", co.admin());
  for (const auto& row : page.json["entries"])
    if (row["uuid"] == uuid) return row;
  return json();
}

TEST(MoneyBadInput, NullInAHistoryUpdateClearsOnlyWhatMayBeCleared) {
  MoneyCompany co;
  add_customer_with_job(co);
  co.add_ledger({ledger_row("led-pay", kCust, kJob, "2025-01-08", "payment", -1500, "pm-cash")});
  co.put("event", "ev-pay",
         {{"kind", "payment"},
          {"customer", kCust},
          {"job", kJob},
          {"entry_date", "2025-03-01"},
          {"amount_pence", -900},
          {"payment_method", "pm-cash"}});
  // An event's method is read from its stored data and a ledger entry's from the ledger page;
  // either reads as null once cleared.
  const auto method_of = [&](const std::string& entity, const std::string& uuid) {
    if (entity == "event") return co.record("event", uuid)["data"].value("payment_method", json());
    return ledger_entry(co, uuid)["method"];
  };
  struct Case {
    const char* field;
    bool clears;  // false: null leaves the entry as it was
  };
  // Only payment_method accepts null. A null date or amount is ignored, answered with 200 but no
  // audit id.
  const Case cases[] = {{"payment_method", true}, {"date", false}, {"amount_pence", false}};
  for (const char* entity : {"event", "ledger_entry"}) {
    const std::string uuid = std::string(entity) == "event" ? "ev-pay" : "led-pay";
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(entity) + " " + c.field);
      ASSERT_EQ(method_of(entity, uuid), "pm-cash");
      const auto r = co.history("update", {{"entity", entity}, {"uuid", uuid}, {c.field, nullptr}});
      ASSERT_EQ(r.status, 200) << r.body;
      EXPECT_EQ(r.json.contains("audit"), c.clears) << r.body;
      EXPECT_EQ(method_of(entity, uuid).is_null(), c.clears);
      // Undoing the clear restores pm-cash, which the next case's assertion requires, so the cases
      // depend on running in this order.
      if (c.clears) {
        ASSERT_EQ(co.history("undo", {{"audit", r.json["audit"]}}).status, 200);
      }
    }
  }
}

TEST(MoneyBadInput, CarriedOverMoneyLeavesOnlyThroughTheHistoryAndOwedAgreesWithBalances) {
  MoneyCompany co;
  add_customer_with_job(co);
  co.add_ledger({ledger_row("led-charge", kCust, kJob, "2025-01-06", "charge", 1500),
                 ledger_row("led-pay", kCust, kJob, "2025-01-08", "payment", -1500, "pm-card"),
                 ledger_row("led-adj", kCust, kJob, "2025-01-09", "adjustment", 250)});

  // The worksheet's owed methods name the carried-over payment's method, as /balances does.
  const auto balances = co.api().get("/balances", co.admin());
  // last_method pairs the date of the customer's latest payment with its method.
  ASSERT_EQ(balances.json["last_method"][kCust], json::array({"2025-01-08", "pm-card"}));
  const auto owed = co.api().get("/worksheets/sheet-1/owed?date=2025-03-01", co.admin());
  ASSERT_EQ(owed.status, 200) << owed.body;
  EXPECT_EQ(owed.json["methods"][kCust], "pm-card");
  // A synced payment on the same day is newer than the carried-over one.
  co.put("event", "ev-pay",
         {{"kind", "payment"},
          {"customer", kCust},
          {"entry_date", "2025-01-08"},
          {"amount_pence", -100},
          {"payment_method", "pm-cash"}});
  // The event shares the carried-over payment's date yet counts as newer, so the owed method
  // becomes pm-cash.
  EXPECT_EQ(
      co.api().get("/worksheets/sheet-1/owed?date=2025-03-01", co.admin()).json["methods"][kCust],
      "pm-cash");

  // A push never deletes or rewrites a carried-over entry, visits included: corrections go
  // through the history requests, which keep an audit.
  const auto balance = co.api().get("/balances", co.admin()).json["customers"][kCust];
  // Each push takes a new op_id from this counter, so no two ops share an id.
  int pushed = 0;
  // Wraps one ledger_entry op in a schema_version 3 push and returns its single result; change
  // supplies op and, for upserts, patch.
  const auto push = [&](const std::string& uuid, const json& change) {
    json op = {{"op_id", "ledger-push-" + std::to_string(++pushed)},
               {"entity", "ledger_entry"},
               {"uuid", uuid}};
    op.update(change);
    return co.api()
        .post("/sync/push", {{"schema_version", 3}, {"ops", {op}}}, co.admin())
        .json["results"][0];
  };
  // A deletion and an amount patch are tried on each of the three carried-over entries. All six
  // must be refused and leave the entry readable.
  for (const char* uuid : {"led-charge", "led-pay", "led-adj"}) {
    for (const json& change :
         {json{{"op", "delete"}}, json{{"op", "upsert"}, {"patch", {{"amount_pence", 1}}}}}) {
      SCOPED_TRACE(std::string(uuid) + " " + change.dump());
      const auto result = push(uuid, change);
      EXPECT_EQ(result["status"], "forbidden");
      EXPECT_EQ(result["message"],
                "That entry is already in the history: change or delete it there.");
      EXPECT_FALSE(ledger_entry(co, uuid).is_null());
    }
  }
  // The balance is unchanged after the six refused pushes.
  EXPECT_EQ(co.api().get("/balances", co.admin()).json["customers"][kCust], balance);
  // Work done recorded on a device still arrives as a new visit.
  EXPECT_EQ(push("led-new", {{"op", "upsert"},
                             {"patch",
                              {{"customer", kCust},
                               {"job", kJob},
                               {"details", "Windows"},
                               {"entry_date", "2025-01-09"},
                               {"kind", "charge"},
                               {"amount_pence", 700}}}})["status"],
            "ok");
  // The new visit, a charge of 700 pence, raises the balance by exactly that amount.
  EXPECT_EQ(co.api().get("/balances", co.admin()).json["customers"][kCust],
            balance.get<std::int64_t>() + 700);
}

}  // namespace
}  // namespace rezevo::test
