// The money requests against the real server: balances and ledger pages of the carried-over
// ledger, ledger rows pushed by admins only, and history corrections with their refusals and
// undo, including a job's next due date following a corrected visit (carried over or an
// event) in the same request and coming back.
#include <gtest/gtest.h>

#include "money/money_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// Ids shared by every test below. state_of reads ledger rows only from kCust's ledger page, so any
// ledger entry a history test checks must belong to kCust.
constexpr const char* kCust = "cust-1";
constexpr const char* kJob = "job-1";
constexpr const char* kSheet = "sheet-1";

// A customer with one four-weekly job on a worksheet, and two payment methods.
void add_basics(MoneyCompany& co) {
  co.put("customer", kCust, {{"name", "Mrs Hill"}});
  // The job is four-weekly with next due 2025-03-03, which is 28 days after the carried-over visit
  // of 2025-02-03 that later tests add; those tests check how the next due moves from there.
  co.put("job", kJob,
         {{"customer", kCust},
          {"price_pence", 1500},
          {"frequency_weeks", 4},
          {"next_due", "2025-03-03"}});
  co.put("payment_method", "pm-cash", {{"name", "Cash"}});
  co.put("payment_method", "pm-card", {{"name", "Card"}});
  co.put("worksheet", kSheet, {{"name", "Monday"}});
  // The worksheet item puts the job on kSheet. The skip and complete events name this sheet, and
  // the last test signs it off.
  co.put("worksheet_item", "item-1", {{"worksheet", kSheet}, {"job", kJob}, {"position", 1}});
}

// A device's cash payment of 9.00 on the job: the event "ev-pay".
void add_cash_payment(MoneyCompany& co) {
  // Payments are stored negative, as money received. This one is an event, not a ledger row, so
  // the ledger balances must not count it.
  co.put("event", "ev-pay",
         {{"kind", "payment"},
          {"customer", kCust},
          {"job", kJob},
          {"entry_date", "2025-03-01"},
          {"amount_pence", -900},
          {"payment_method", "pm-cash"}});
}

TEST(Balances, CoverTheCarriedOverLedgerOnly) {
  MoneyCompany co;
  add_basics(co);
  // The same charge body is pushed twice under two uuids, so only the role differs: the admin's
  // push is accepted and the worker's is refused with the staff sentence.
  const json charge = {{"customer", kCust}, {"job", kJob},          {"entry_date", "2025-01-10"},
                       {"kind", "charge"},  {"amount_pence", 1500}, {"details", "Windows"}};
  EXPECT_EQ(co.push("ledger_entry", "led-charge", charge)["status"], "ok");
  const auto by_worker = co.push("ledger_entry", "led-worker", charge, co.worker());
  EXPECT_EQ(by_worker["status"], "forbidden");
  EXPECT_EQ(by_worker["message"],
            "staff can tick off or skip jobs, nothing else (an admin can also allow them to "
            "record payments)");
  // Expected sums from these rows: customer 1500 - 1500 - 500 + 200 = -300; job 1500 - 1500 + 200
  // = 200, because led-cust-pay has no job. The latest payment is led-cust-pay on 2025-02-01. The
  // latest method comes from led-pay on 2025-01-12, because led-cust-pay names no method.
  co.add_ledger({ledger_row("led-pay", kCust, kJob, "2025-01-12", "payment", -1500, "pm-card"),
                 ledger_row("led-cust-pay", kCust, std::nullopt, "2025-02-01", "payment", -500),
                 ledger_row("led-adj", kCust, kJob, "2025-01-20", "adjustment", 200, std::nullopt,
                            "Extra work")});
  // An event is the devices' to add, never the server's balances.
  add_cash_payment(co);

  // The event ev-pay of 2025-03-01 is later than every row, yet it shows in none of the answers
  // below.
  const auto b = co.api().get("/balances?include_events=false", co.admin());
  ASSERT_EQ(b.status, 200) << b.body;
  EXPECT_EQ(b.json["customers"][kCust], -300);
  EXPECT_EQ(b.json["jobs"][kJob], 200);
  EXPECT_EQ(b.json["last_payment"][kCust], "2025-02-01");
  EXPECT_EQ(b.json["last_method"][kCust], json::array({"2025-01-12", "pm-card"}));
  EXPECT_EQ(b.json["last_payment_job"][kJob], json::array({"2025-01-12", "pm-card"}));
  EXPECT_EQ(b.json["last_clean_job"][kJob], "2025-01-10");

  // The customer has four ledger rows. limit=2 returns the newest two, 2025-02-01 then 2025-01-20,
  // while total still counts all four.
  const auto page =
      co.api().get(std::string("/customers/") + kCust + "/ledger?limit=2", co.admin());
  ASSERT_EQ(page.status, 200) << page.body;
  EXPECT_EQ(page.json["total"], 4);
  ASSERT_EQ(page.json["entries"].size(), 2u);
  // A row without a method or job carries those keys as null, and missing details as an empty
  // string.
  EXPECT_EQ(page.json["entries"][0], json({{"uuid", "led-cust-pay"},
                                           {"date", "2025-02-01"},
                                           {"kind", "payment"},
                                           {"amount_pence", -500},
                                           {"method", nullptr},
                                           {"details", ""},
                                           {"job", nullptr}}));
  EXPECT_EQ(page.json["entries"][1]["uuid"], "led-adj");
  // Filtered by job, led-cust-pay drops out. That leaves three rows, with the oldest, led-charge
  // of 2025-01-10, last.
  const auto job_page = co.api().get(
      std::string("/customers/") + kCust + "/ledger?job=" + kJob + "&limit=2000", co.admin());
  EXPECT_EQ(job_page.json["total"], 3);
  EXPECT_EQ(job_page.json["entries"].back()["uuid"], "led-charge");

  struct Refused {
    std::string path;
    std::string token;
    int status;
  };
  // The worker may read neither endpoint. The job page above shows 2000 is accepted, so 2001 is
  // refused like a non-number. A request with no token at all gets 401 rather than 403.
  for (const auto& r : std::vector<Refused>{
           {"/balances?include_events=false", co.worker(), 403},
           {std::string("/customers/") + kCust + "/ledger?limit=10", co.worker(), 403},
           {std::string("/customers/") + kCust + "/ledger?limit=2001", co.admin(), 422},
           {std::string("/customers/") + kCust + "/ledger?limit=ten", co.admin(), 422},
           {"/balances", "", 401}}) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(co.api().get(r.path, r.token).status, r.status);
  }
}

// A method named only by carried-over payments is still in use: deleting it would orphan them.
TEST(PaymentMethodUsage, CountsLedgerPayments) {
  MoneyCompany co;
  add_basics(co);
  co.add_ledger({ledger_row("led-pay", kCust, kJob, "2025-01-12", "payment", -1500, "pm-card"),
                 ledger_row("led-charge", kCust, kJob, "2025-01-10", "charge", 1500)});
  // pm-card is named only by led-pay, a row added straight to the store, and it still counts as
  // used. No row or event here names pm-cash.
  EXPECT_EQ(co.api().get("/payment-methods/pm-card/usage", co.admin()).json["in_use"], true);
  EXPECT_EQ(co.api().get("/payment-methods/pm-cash/usage", co.admin()).json["in_use"], false);
}

TEST(History, RefusalsSayWhy) {
  MoneyCompany co;
  add_basics(co);
  // A refund row and a skip event are kinds the history refuses to edit. The ev-pay below has
  // neither a job nor a method.
  co.add_ledger({ledger_row("led-charge", kCust, kJob, "2025-01-10", "charge", 1500),
                 ledger_row("led-other", kCust, kJob, "2025-01-11", "refund", -100)});
  co.put("event", "ev-skip",
         {{"kind", "skip"}, {"job", kJob}, {"worksheet", kSheet}, {"entry_date", "2025-03-03"}});
  co.put("event", "ev-pay",
         {{"kind", "payment"},
          {"customer", kCust},
          {"entry_date", "2025-03-01"},
          {"amount_pence", -900}});

  struct Case {
    std::string what;
    json body;
    bool as_worker;
    int status;
    std::string sentence;
  };
  // Most cases start from this payment body. with copies it and adds or overwrites keys, so each
  // case changes one thing.
  const json pay = {{"entity", "event"}, {"uuid", "ev-pay"}};
  auto with = [](json body, const json& more) {
    body.update(more);
    return body;
  };
  // A worker is refused before anything is looked up: the undo with audit x gets 403, not the 404
  // an admin gets for an unknown audit. Amounts must be whole JSON numbers above zero, so the
  // string "12" and 12.5 fail the same way.
  const std::vector<Case> cases = {
      {"update", with(pay, {{"date", "2025-03-02"}}), true, 403,
       "only an admin can change a payment or an adjustment"},
      {"delete", pay, true, 403, "only an admin can change a payment or an adjustment"},
      {"undo", {{"audit", "x"}}, true, 403, "only an admin can change a payment or an adjustment"},
      {"update",
       {{"entity", "customer"}, {"uuid", kCust}},
       false,
       400,
       "That is not a history entry."},
      {"update",
       {{"entity", "event"}, {"uuid", "ev-none"}, {"date", "2025-03-02"}},
       false,
       404,
       "That entry no longer exists."},
      {"delete",
       {{"entity", "ledger_entry"}, {"uuid", "led-none"}},
       false,
       404,
       "That entry no longer exists."},
      {"update",
       {{"entity", "event"}, {"uuid", "ev-skip"}, {"date", "2025-03-02"}},
       false,
       422,
       "That kind of entry can't be edited."},
      {"delete",
       {{"entity", "ledger_entry"}, {"uuid", "led-other"}},
       false,
       422,
       "That kind of entry can't be edited."},
      {"update",
       {{"entity", "ledger_entry"}, {"uuid", "led-charge"}, {"amount_pence", 100}},
       false,
       422,
       "Only a payment's amount or method can be changed."},
      {"update", with(pay, {{"payment_method", "pm-none"}}), false, 404, "Unknown payment method."},
      {"update", with(pay, {{"date", "2025-02-30"}}), false, 422, "Please enter a valid date."},
      {"update", with(pay, {{"amount_pence", "12"}}), false, 422, "Please enter a valid amount."},
      {"update", with(pay, {{"amount_pence", 12.5}}), false, 422, "Please enter a valid amount."},
      {"update", with(pay, {{"amount_pence", 0}}), false, 422,
       "Please enter an amount above zero."},
      {"undo", {{"audit", "no-such-audit"}}, false, 404, "Nothing to undo."},
  };
  // Each case posts as admin or as worker, and must return both the status and the exact sentence.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + " " + c.body.dump());
    const auto r =
        co.api().post("/history/" + c.what, c.body, c.as_worker ? co.worker() : co.admin());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.detail(), c.sentence);
  }
  // Nothing refused changed anything.
  EXPECT_EQ(co.record("event", "ev-pay")["version"], 1);
}

// One history entry and how to read its state back.
struct Entry {
  // entity is "event" or "ledger_entry", the two kinds state_of can read.
  std::string entity;
  std::string uuid;
  json change;  // a valid update
};

// Returns an event's data object, or a ledger row as kCust's ledger page lists it. It returns null
// when the entry is deleted or absent, which the delete checks rely on.
json state_of(MoneyCompany& co, const Entry& e) {
  if (e.entity == "event") {
    const json r = co.record("event", e.uuid);
    return r.is_null() ? r : r["data"];
  }
  // Ledger rows are read through the page, so the compared row includes method, details and job as
  // the API shows them.
  const auto page = co.api().get(std::string("/customers/") + kCust + "/ledger", co.admin());
  for (const auto& row : page.json["entries"])
    if (row["uuid"] == e.uuid) return row;
  return json();
}

TEST(History, UpdatesAndDeletesUndoOnce) {
  MoneyCompany co;
  add_basics(co);
  // The balance of these rows alone is 1500 - 1500 + 250 = 250, which the end of the test expects
  // once every change is undone.
  co.add_ledger({ledger_row("led-charge", kCust, kJob, "2025-01-06", "charge", 1500),
                 ledger_row("led-pay", kCust, kJob, "2025-01-08", "payment", -1500, "pm-cash"),
                 ledger_row("led-adj", kCust, std::nullopt, "2025-01-09", "adjustment", 250,
                            std::nullopt, "Extra")});
  add_cash_payment(co);
  co.put("event", "ev-adj",
         {{"kind", "adjustment"},
          {"customer", kCust},
          {"entry_date", "2025-03-02"},
          {"amount_pence", -300}});
  // The amount is sent positive and stored as -1200. A null method clears led-pay's pm-cash.
  const json pay_change = {
      {"date", "2025-01-09"}, {"amount_pence", 1200}, {"payment_method", nullptr}};
  // Each change differs from the entry's current state, so EXPECT_NE after the update proves the
  // update took effect. Events and carried-over rows go through the same steps.
  const std::vector<Entry> entries = {
      {"ledger_entry", "led-charge", {{"date", "2025-01-07"}}},
      {"ledger_entry", "led-pay", pay_change},
      {"ledger_entry", "led-adj", {{"date", "2025-01-10"}}},
      {"event", "ev-pay", {{"date", "2025-03-04"}, {"payment_method", "pm-card"}}},
      {"event", "ev-adj", {{"date", "2025-03-05"}}},
  };
  // For each entry: update it, undo that, and refuse a second undo. Then delete it, refuse an
  // update of the deleted entry, undo the delete and refuse that undo again. Each undo must bring
  // back the exact state read before the update.
  for (const auto& e : entries) {
    SCOPED_TRACE(e.uuid);
    const json original = state_of(co, e);
    ASSERT_FALSE(original.is_null());

    json body = {{"entity", e.entity}, {"uuid", e.uuid}};
    body.update(e.change);
    const auto updated = co.history("update", body);
    ASSERT_EQ(updated.status, 200) << updated.body;
    const json changed = state_of(co, e);
    EXPECT_NE(changed, original);
    if (e.change.contains("amount_pence")) {  // stored as money received
      EXPECT_EQ(changed["amount_pence"], -1200);
    }
    // The audit id from the update reply names that one change; undoing it a second time gives
    // 409.
    const auto undo = co.history("undo", {{"audit", updated.json["audit"]}});
    EXPECT_EQ(undo.status, 200) << undo.body;
    EXPECT_EQ(state_of(co, e), original);
    const auto again = co.history("undo", {{"audit", updated.json["audit"]}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.detail(), "That change has already been undone.");

    const auto deleted = co.history("delete", {{"entity", e.entity}, {"uuid", e.uuid}});
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_TRUE(state_of(co, e).is_null());
    // The update body from before now meets a missing entry and gets the 404 sentence.
    EXPECT_EQ(co.history("update", body).detail(), "That entry no longer exists.");
    EXPECT_EQ(co.history("undo", {{"audit", deleted.json["audit"]}}).status, 200);
    EXPECT_EQ(state_of(co, e), original);
    EXPECT_EQ(co.history("undo", {{"audit", deleted.json["audit"]}}).detail(),
              "That change has already been undone.");
  }
  // Balances are back where they started.
  const auto b = co.api().get("/balances", co.admin());
  // 250 is the three ledger rows; the events' -900 and -300 are not in it. The latest charge is
  // led-charge again, at its original 2025-01-06.
  EXPECT_EQ(b.json["customers"][kCust], 250);
  EXPECT_EQ(b.json["last_clean_job"][kJob], "2025-01-06");
}

TEST(History, UndoRefusesWhatWouldLoseALaterChange) {
  MoneyCompany co;
  add_basics(co);
  co.add_ledger({ledger_row("led-charge", kCust, kJob, "2025-01-06", "charge", 1500)});
  const json entry = {{"entity", "ledger_entry"}, {"uuid", "led-charge"}};
  // Two updates of the same row: the first can't be undone once the second has changed the row
  // after it, while the latest can.
  auto with_date = [&](const char* date) {
    json b = entry;
    b["date"] = date;
    return b;
  };
  const auto first = co.history("update", with_date("2025-01-07"));
  const auto second = co.history("update", with_date("2025-01-08"));
  EXPECT_EQ(co.history("undo", {{"audit", first.json["audit"]}}).detail(),
            "That change can't be undone.");
  // Undoing the second update leaves the row dated 2025-01-07, the first update's date.
  EXPECT_EQ(co.history("undo", {{"audit", second.json["audit"]}}).status, 200);

  // A deleted row that came back another way is not brought back twice.
  const auto deleted = co.history("delete", entry);
  // Re-creating the row by a sync push under the same uuid means the delete's undo would restore a
  // row that already exists, so that undo gets 409. The re-created row is dated 2025-01-06, and
  // the last visit below reports that date, not the 2025-01-07 the row had before the delete.
  co.put("ledger_entry", "led-charge",
         {{"customer", kCust},
          {"job", kJob},
          {"entry_date", "2025-01-06"},
          {"kind", "charge"},
          {"amount_pence", 1500}});
  const auto undo = co.history("undo", {{"audit", deleted.json["audit"]}});
  EXPECT_EQ(undo.status, 409);
  EXPECT_EQ(undo.detail(), "That entry already exists again.");
  // Last visit follows corrections at once.
  EXPECT_EQ(co.api().get("/balances", co.admin()).json["last_clean_job"][kJob], "2025-01-06");
}

// Worked numbers from led-visit on 2025-02-03, four-weekly. Moving it to 2025-02-05 gives
// 2025-03-05. Moving it to 2025-01-01, or deleting it, leaves led-old on 2025-01-06 latest, which
// gives 2025-02-03. Moving led-old or the payment leaves the latest visit where it is, so nothing
// moves.
TEST(History, CorrectedCarriedOverVisitMovesTheNextDueDateInTheSameRequest) {
  struct Case {
    const char* what;
    const char* action;  // "update" or "delete"
    const char* uuid;
    json change;
    const char* hand_set_next_due;  // the job's next due set by hand first, or none
    json moved_to;                  // the answer's next due; null when it stays
  };
  // The last case repeats the first move after the job's next due was set to 2025-05-01 instead of
  // 2025-03-03. The job keeps 2025-05-01 and the reply has no next_due.
  const Case cases[] = {
      {"the latest visit moved later",
       "update",
       "led-visit",
       {{"date", "2025-02-05"}},
       nullptr,
       "2025-03-05"},
      {"the latest visit moved before the one before",
       "update",
       "led-visit",
       {{"date", "2025-01-01"}},
       nullptr,
       "2025-02-03"},
      {"the latest visit deleted: follows the one before", "delete", "led-visit", json::object(),
       nullptr, "2025-02-03"},
      {"an older visit moved", "update", "led-old", {{"date", "2025-01-07"}}, nullptr, nullptr},
      {"a payment moved", "update", "led-pay", {{"date", "2025-02-10"}}, nullptr, nullptr},
      {"a next due set by hand",
       "update",
       "led-visit",
       {{"date", "2025-02-05"}},
       "2025-05-01",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new company, so one case's undo cannot leave state behind for the next.
    MoneyCompany co;
    add_basics(co);  // four-weekly, next due 2025-03-03: four weeks after the latest visit
    co.add_ledger({ledger_row("led-old", kCust, kJob, "2025-01-06", "charge", 1500),
                   ledger_row("led-visit", kCust, kJob, "2025-02-03", "charge", 1500),
                   ledger_row("led-pay", kCust, kJob, "2025-02-04", "payment", -1500)});
    // Patches only next_due and keeps the rest of the job from add_basics.
    if (c.hand_set_next_due) co.put("job", kJob, {{"next_due", c.hand_set_next_due}});
    // Null when the job's data has no next_due.
    const auto next_due = [&] { return co.record("job", kJob)["data"].value("next_due", json()); };
    const json before = next_due();

    json body = {{"entity", "ledger_entry"}, {"uuid", c.uuid}};
    body.update(c.change);
    const auto changed = co.history(c.action, body);
    ASSERT_EQ(changed.status, 200) << changed.body;
    // value gives null when the reply has no next_due key, so a null moved_to expects that key to
    // be absent or null.
    EXPECT_EQ(changed.json.value("next_due", json()), c.moved_to);
    // The job's stored date must match the reply, or stay as it was when nothing moved.
    EXPECT_EQ(next_due(), c.moved_to.is_null() ? before : c.moved_to);

    ASSERT_EQ(co.history("undo", {{"audit", changed.json["audit"]}}).status, 200);
    EXPECT_EQ(next_due(), before);
    // After every undo, the latest charge on the job is led-visit at 2025-02-03 again.
    EXPECT_EQ(co.api().get("/balances", co.admin()).json["last_clean_job"][kJob], "2025-02-03");
  }
}

TEST(History, CorrectedVisitMovesTheNextDueDateAndUndoMovesItBack) {
  MoneyCompany co;
  add_basics(co);
  co.add_ledger({ledger_row("led-visit", kCust, kJob, "2025-02-03", "charge", 1500)});
  const auto next_due = [&] { return co.record("job", kJob)["data"].value("next_due", json()); };
  // A complete event on 2025-03-03 gets new_next 2025-03-31, 28 days later. The undo below shows
  // the job itself going back to 2025-03-03 while the worksheet is still open.
  co.put(
      "event", "ev-visit",
      {{"kind", "complete"}, {"job", kJob}, {"worksheet", kSheet}, {"entry_date", "2025-03-03"}});
  EXPECT_EQ(co.record("event", "ev-visit")["data"]["new_next"], "2025-03-31");

  // Still open: the tick decides the next due, and both follow the corrected date.
  const auto moved =
      co.history("update", {{"entity", "event"}, {"uuid", "ev-visit"}, {"date", "2025-03-05"}});
  ASSERT_EQ(moved.status, 200) << moved.body;
  EXPECT_EQ(moved.json["next_due"], "2025-04-02");
  EXPECT_EQ(co.record("event", "ev-visit")["data"]["new_next"], "2025-04-02");
  EXPECT_EQ(next_due(), "2025-04-02");
  ASSERT_EQ(co.history("undo", {{"audit", moved.json["audit"]}}).status, 200);
  EXPECT_EQ(co.record("event", "ev-visit")["data"]["new_next"], "2025-03-31");
  // Undo puts new_next back to 2025-03-31 and the job back to its own 2025-03-03, not the tick's
  // date.
  EXPECT_EQ(next_due(), "2025-03-03");

  // Signed off: the job's own next due came from the visit; deleting the visit brings it back
  // to the visit before (the carried-over one), and undo restores both.
  ASSERT_EQ(
      co.api()
          .post(std::string("/worksheets/") + kSheet + "/sign-off", json::object(), co.admin())
          .status,
      200);
  // Sign-off has set the job's next due to the tick's new_next.
  ASSERT_EQ(next_due(), "2025-03-31");
  const auto deleted = co.history("delete", {{"entity", "event"}, {"uuid", "ev-visit"}});
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  // With the tick deleted, the latest visit is the carried-over 2025-02-03, and 28 days on is
  // 2025-03-03.
  EXPECT_EQ(deleted.json["next_due"], "2025-03-03");
  EXPECT_TRUE(co.record("event", "ev-visit").is_null());
  EXPECT_EQ(next_due(), "2025-03-03");
  ASSERT_EQ(co.history("undo", {{"audit", deleted.json["audit"]}}).status, 200);
  EXPECT_FALSE(co.record("event", "ev-visit").is_null());
  // Undo restores the event and the next due it had set.
  EXPECT_EQ(next_due(), "2025-03-31");

  // A next due set by hand is left alone.
  co.put("job", kJob, {{"next_due", "2025-05-01"}});
  // The undo above restored ev-visit, so it can be deleted again. After a next due set by hand,
  // the delete reply has no next_due key and the job keeps 2025-05-01.
  const auto again = co.history("delete", {{"entity", "event"}, {"uuid", "ev-visit"}});
  ASSERT_EQ(again.status, 200);
  EXPECT_FALSE(again.json.contains("next_due"));
  EXPECT_EQ(next_due(), "2025-05-01");
}

}  // namespace
}  // namespace rezevo::test
