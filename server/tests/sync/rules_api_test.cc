// The server's rules as devices meet them: refusals with their exact sentences, ticks
// completed by the server, End of Day, and what staff may do.
#include <gtest/gtest.h>

#include <map>

#include "sync/sync_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// Adds the seeding and op-building helpers these tests share; each test runs in a new company
// whose admin is admin_, so the same uuids can be seeded every time.
class Rules : public SyncTest {
 protected:
  // A customer with three jobs on worksheet "w1": a four-weekly one, a weekly one with a
  // one-day price on 29 December, and a one-off. Plus a second, empty worksheet "w2".
  void make_round() {
    // Besides the three jobs on w1, job jx (fortnightly, customer c2) is put on no worksheet,
    // which several refusals below rely on. Only the payment method "cash" exists, so any other
    // method id is unknown.
    const json ops = {
        upsert("customer", "c1", {{"name", "Ann"}}),
        upsert("customer", "c2", {{"name", "Bob"}}),
        upsert("address", "a1", {{"customer", "c1"}, {"line1", "High St"}}),
        upsert("payment_method", "cash", {{"name", "Cash"}}),
        upsert("job", "j4",
               {{"customer", "c1"},
                {"frequency_weeks", 4},
                {"price_pence", 1500},
                {"next_due", "2026-01-20"}}),
        upsert("job", "j1",
               {{"customer", "c1"},
                {"frequency_weeks", 1},
                {"price_pence", 1200},
                {"day_price_pence", 800},
                {"day_price_date", "2026-12-29"}}),
        upsert("job", "j0",
               {{"customer", "c2"},
                {"is_oneoff", true},
                {"price_pence", 9000},
                {"next_due", "2026-06-01"}}),
        upsert("job", "jx", {{"customer", "c2"}, {"frequency_weeks", 2}, {"price_pence", 500}}),
        upsert("worksheet", "w1", {{"name", "Monday"}}),
        upsert("worksheet", "w2", {{"name", "Tuesday"}}),
        upsert("worksheet_item", "i4", {{"worksheet", "w1"}, {"job", "j4"}, {"position", 1}}),
        upsert("worksheet_item", "i1", {{"worksheet", "w1"}, {"job", "j1"}, {"position", 2}}),
        upsert("worksheet_item", "i0", {{"worksheet", "w1"}, {"job", "j0"}, {"position", 3}}),
    };
    // All ops go in one push and each result must be ok. A failing ASSERT returns only from
    // make_round, so the test carries on with a partial round and fails later.
    for (const auto& r : push(admin_, ops)) ASSERT_EQ(r["status"], "ok") << r.dump();
  }

  // Sends the worksheet's user ids as the admin. Staff checks later in this file, such as "that
  // worksheet is not assigned to you", depend on this assignment.
  void give(const std::string& worksheet, const std::vector<std::string>& user_ids) {
    const auto r = api().send("PUT", "/worksheets/" + worksheet + "/users",
                              json{{"user_ids", json(user_ids)}}.dump(),
                              {{"Authorization", "Bearer " + admin_.token}});
    ASSERT_EQ(r.status, 200) << r.body;
  }

  // Builds a tick on worksheet w1. update() overwrites keys already present, so extra can add
  // new_next or replace any of the four defaults. For example, extra {"new_next": "2026-09-09"}
  // gives a five-key patch.
  json tick(const std::string& id, const std::string& job, const std::string& kind,
            const std::string& date, const json& extra = json::object()) {
    json patch = {{"kind", kind}, {"job", job}, {"worksheet", "w1"}, {"entry_date", date}};
    patch.update(extra);
    return upsert("event", id, patch);
  }
};

// Each op is pushed alone, so one refusal cannot affect the next case. value("message",
// "(accepted)") makes an accepted op show as "(accepted)" in the failure output rather than as an
// empty string.
TEST_F(Rules, RefusalsSayWhy) {
  make_round();
  // Builds a payment by c1 dated 2026-01-05; the keys in more are added to it or override these.
  const auto pay = [](json more) {
    json p = {{"kind", "payment"}, {"customer", "c1"}, {"entry_date", "2026-01-05"}};
    p.update(more);
    return p;
  };
  // A null message means the op must be accepted: e1 is a valid payment, with a negative amount
  // and job j4 belonging to c1. Every other case breaks one rule: a1 already belongs to c1, j0
  // belongs to c2, j4 is already on w1 through i4, jx is on no worksheet, "card" is not a payment
  // method, and 261 is above 260.
  const struct {
    json op;
    const char* message;
  } cases[] = {
      {upsert("note", "n1", {{"body", "dog"}}), "a note needs a customer or a job"},
      {upsert("address", "a1", {{"customer", "c2"}}),
       "an address or contact cannot be moved to another customer"},
      {upsert("event", "e1", pay({{"amount_pence", -100}, {"job", "j4"}})), nullptr},
      {upsert("event", "e2",
              {{"kind", "payment"},
               {"customer", "c1"},
               {"job", "j0"},
               {"entry_date", "2026-01-05"},
               {"amount_pence", -100}}),
       "event customer does not match the job's customer"},
      {upsert("event", "e3", pay({{"amount_pence", 100}})),
       "a payment is money received: its amount must be below zero"},
      {upsert("event", "e4",
              {{"kind", "adjustment"},
               {"customer", "c1"},
               {"entry_date", "2026-01-05"},
               {"amount_pence", 0}}),
       "an adjustment must change the balance by something"},
      {upsert("event", "e5", {{"kind", "complete"}, {"job", "j4"}, {"entry_date", "2026-01-05"}}),
       "a tick must say which worksheet it was done on"},
      {upsert("worksheet_item", "i9", {{"worksheet", "w1"}, {"job", "j4"}}),
       "that job is already on this worksheet"},
      {upsert("event", "e6",
              {{"kind", "complete"},
               {"job", "jx"},
               {"worksheet", "w1"},
               {"entry_date", "2026-01-05"}}),
       "that job is not on that worksheet"},
      {upsert("worksheet_item", "i8", {{"worksheet", "nope"}, {"job", "jx"}}),
       "no such worksheet in this company"},
      {upsert("event", "e7", pay({{"amount_pence", -100}, {"payment_method", "card"}})),
       "Unknown payment method."},
      {upsert("job", "j4", {{"frequency_weeks", 261}}),
       "frequency_weeks must be a whole number from 1 to 260"},
      {upsert("signoff", "s1", {{"worksheet", "w1"}}), "signoff records are kept by the server"},
      {upsert("worksheet", "w9", {{"position", 4}}), "worksheet records need their name"},
  };
  for (const auto& c : cases) {
    const auto r = push1(admin_, c.op);
    if (c.message)
      EXPECT_EQ(r.value("message", "(accepted)"), c.message) << c.op.dump();
    else
      EXPECT_EQ(r["status"], "ok") << c.op.dump() << " " << r.dump();
  }
}

// Each change of a push is checked against the ones before it in the same push, and a record
// changed several times in one push reaches pulls once, at its last version.
TEST_F(Rules, ChangesOfOnePushSeeTheOnesBeforeThem) {
  make_round();
  const Person worker = add_person();
  give("w1", {worker.id});
  // n5 hangs on c1, whose jobs are on w1, so the worker holds it. The tombstone check at the end
  // depends on this.
  ASSERT_EQ(push1(admin_, upsert("note", "n5", {{"customer", "c1"}, {"body", "gate"}}))["status"],
            "ok");
  // These cursors are taken before the push below, so pulls from them return only what that push
  // changed.
  const auto admin_at = pull(admin_, 0, -1);
  const auto worker_at = pull(worker, 0, -1);
  ASSERT_TRUE(copy(worker).contains("note|n5"));

  // Several ops here meet earlier ones in the same push: i92 repeats i91's job on w2, n6 is
  // created and then patched, and n5 is edited and then deleted.
  const json results =
      push(admin_, {
                       upsert("worksheet_item", "i91", {{"worksheet", "w2"}, {"job", "jx"}}),
                       upsert("worksheet_item", "i92", {{"worksheet", "w2"}, {"job", "jx"}}),
                       upsert("note", "n6", {{"customer", "c2"}, {"body", "a"}}),
                       upsert("note", "n6", {{"body", "b"}}),
                       upsert("note", "n5", {{"body", "side gate"}}),
                       remove("note", "n5"),
                   });
  EXPECT_EQ(results[0]["status"], "ok");
  // w2 held no items before this push, yet i92 is refused, because the check already sees i91 from
  // two ops earlier.
  EXPECT_EQ(results[1].value("message", ""), "that job is already on this worksheet");
  // n6 reaches version 2 with its second upsert. n5 goes from version 1 to 2 when edited, and to 3
  // when deleted.
  EXPECT_EQ(results[3]["version"], 2);
  EXPECT_EQ(results[5]["version"], 3);

  const auto changes = pull(admin_, admin_at.json["next_since"], admin_at.json["epoch"]);
  std::map<std::string, json> seen;
  // emplace fails on a second change for the same uuid, so each record may appear at most once in
  // the pull.
  for (const auto& c : changes.json["changes"])
    EXPECT_TRUE(seen.emplace(c["uuid"].get<std::string>(), c).second) << c.dump();
  // The three changes are i91, n6 and n5; the refused i92 never becomes a change.
  EXPECT_EQ(seen.size(), 3u);
  // The second patch carried only body and was merged into the first version, so customer c2 is
  // kept; only the final data is sent.
  EXPECT_EQ(seen["n6"]["data"], (json{{"customer", "c2"}, {"body", "b"}}));
  EXPECT_EQ(seen["n5"]["version"], 3);
  EXPECT_FALSE(seen.contains("i92"));

  // The worker held the note through its customer: the tombstone still names it.
  const auto gone = pull(worker, worker_at.json["next_since"], worker_at.json["epoch"]);
  bool told = false;
  // told stays false unless some change for n5 carries deleted true.
  for (const auto& c : gone.json["changes"]) told |= c["uuid"] == "n5" && c["deleted"].get<bool>();
  EXPECT_TRUE(told) << gone.body;
}

// Worked dates: 2026-01-30 plus 4 weeks gives 2026-02-27; 2026-12-29 plus 1 week gives 2027-01-05,
// at the one-day price of 800; 2026-03-25 plus 1 week gives 2026-04-01 across the clock change.
TEST_F(Rules, TicksAreCompletedAndSignedOffWithWorkedDates) {
  make_round();
  const Person worker = add_person();
  give("w1", {worker.id});
  // On the done tick t4, the worker's chosen date 2026-09-09 is replaced by the server's
  // 2026-02-27. The later date chosen on the skip t0 is kept.
  const json results = push(
      worker,
      {
          tick("t4", "j4", "complete", "2026-01-30", {{"new_next", "2026-09-09"}}),  // month end
          tick("t1", "j1", "complete", "2026-12-29"),  // year end, one-day price
          tick("t0", "j0", "skip", "2026-05-30", {{"new_next", "2026-06-10"}}),
      });
  for (const auto& r : results) ASSERT_EQ(r["status"], "ok") << r.dump();
  // The admin's later tick of the weekly job across the spring summer-time change wins.
  ASSERT_EQ(push1(admin_, tick("t1b", "j1", "complete", "2026-03-25"))["status"], "ok");
  // This hand-in on w1 is removed by sign-off, together with the worksheet items.
  ASSERT_EQ(push1(worker, upsert("handin", "h1",
                                 {{"worksheet", "w1"}, {"entry_date", "2026-01-30"}}))["status"],
            "ok");

  auto records = copy(admin_);
  // The stored event holds exactly these keys. The server filled in the customer from the job, the
  // acting user, prev_due from j4's next_due, and the amount from price_pence.
  EXPECT_EQ(records["event|t4"], (json{{"kind", "complete"},
                                       {"job", "j4"},
                                       {"worksheet", "w1"},
                                       {"entry_date", "2026-01-30"},
                                       {"customer", "c1"},
                                       {"actor", worker.id},
                                       {"prev_due", "2026-01-20"},
                                       {"amount_pence", 1500},
                                       {"new_next", "2026-02-27"}}));
  EXPECT_EQ(records["event|t1"]["amount_pence"], 800);
  EXPECT_EQ(records["event|t1"]["new_next"], "2027-01-05");
  EXPECT_FALSE(records["event|t1"].contains("prev_due"));
  EXPECT_EQ(records["event|t1b"]["prev_due"], "2027-01-05");
  EXPECT_EQ(records["event|t1b"]["new_next"], "2026-04-01");
  EXPECT_EQ(records["event|t1b"]["amount_pence"], 1200);
  EXPECT_EQ(records["event|t0"]["amount_pence"], 0);
  EXPECT_EQ(records["event|t0"]["new_next"], "2026-06-10");  // a later chosen date stands

  // An End of Day price for the job changes what its open ticks charge.
  ASSERT_EQ(push1(admin_,
                  upsert("job", "j4",
                         {{"day_price_pence", 1000}, {"day_price_date", "2026-01-30"}}))["status"],
            "ok");
  // The day price date matches t4's entry_date, so t4's amount is worked out again, going from
  // 1500 to 1000.
  EXPECT_EQ(copy(admin_)["event|t4"]["amount_pence"], 1000);

  // Sign-off is refused to staff, even on a worksheet assigned to them.
  const auto refused = api().post("/worksheets/w1/sign-off", json::object(), worker.token);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.detail(), "only an admin can sign a worksheet off");
  EXPECT_EQ(api().post("/worksheets/nope/sign-off", json::object(), admin_.token).detail(),
            "no such worksheet");

  const auto signed_off = api().post("/worksheets/w1/sign-off", json::object(), admin_.token);
  ASSERT_EQ(signed_off.status, 200) << signed_off.body;
  // The 4 events are t4, t1, t1b and t0. The 3 jobs updated are j4, j1 and j0. The 3 items removed
  // are i4, i1 and i0.
  EXPECT_EQ(signed_off.json,
            (json{{"events", 4}, {"jobs_updated", 3}, {"removed_from_worksheet", 3}}));
  records = copy(admin_);
  EXPECT_EQ(records["job|j4"]["next_due"], "2026-02-27");
  EXPECT_EQ(records["job|j4"]["last_cleaned"], "2026-01-30");
  // Entry date decides, not push order: t1b was pushed after t1 but is dated earlier.
  EXPECT_EQ(records["job|j1"]["next_due"], "2027-01-05");  // the latest tick by date
  EXPECT_EQ(records["job|j1"]["last_cleaned"], "2026-12-29");
  EXPECT_EQ(records["job|j0"]["next_due"], "2026-06-10");
  // A skip sets the next due date but is not a clean, so j0 gets no last_cleaned.
  EXPECT_FALSE(records["job|j0"].contains("last_cleaned"));
  for (const char* gone :
       {"worksheet_item|i4", "worksheet_item|i1", "worksheet_item|i0", "handin|h1"})
    EXPECT_FALSE(records.contains(gone)) << gone;
  // Sign-off stamps each event with the id of a signoff record. t0 carrying t4's id shows that one
  // record covers the whole sign-off.
  const std::string signoff = records["event|t4"]["signoff"];
  EXPECT_TRUE(records.contains("signoff|" + signoff));
  EXPECT_EQ(records["event|t0"]["signoff"], signoff);

  // Signing off again finds nothing to do.
  EXPECT_EQ(api().post("/worksheets/w1/sign-off", json::object(), admin_.token).json["events"], 0);

  // Staff may not undo a signed-off tick; an admin may, and the due date goes back.
  EXPECT_EQ(push1(worker, remove("event", "t4"))["message"],
            "only admins may delete (staff may undo their own tick until it is signed off)");
  ASSERT_EQ(push1(admin_, remove("event", "t4"))["status"], "ok");
  // Deleting the signed-off tick returns j4's next_due to that tick's prev_due.
  EXPECT_EQ(copy(admin_)["job|j4"]["next_due"], "2026-01-20");
}

// Ticks are signed off through their own worksheet: while any wait, the worksheet stays, also
// once its jobs were taken off it; and a change to a deleted worksheet does not bring it back.
TEST_F(Rules, WorksheetWithTicksWaitingForSignOffIsKept) {
  make_round();
  // This unsigned admin tick on w1 is what blocks deleting the worksheet below.
  ASSERT_EQ(push1(admin_, tick("t4", "j4", "complete", "2026-01-05"))["status"], "ok");
  const char* sign_first =
      "Sign this worksheet off first: ticks on it are still waiting for sign-off.";
  // The delete is answered with status "conflict" and the exact sentence.
  const auto refused = push1(admin_, remove("worksheet", "w1"));
  EXPECT_EQ(refused["status"], "conflict");
  EXPECT_EQ(refused.value("message", ""), sign_first);

  // With all three items gone, t4 still names w1 as its worksheet, so the delete is still refused.
  for (const char* item : {"i4", "i1", "i0"})
    ASSERT_EQ(push1(admin_, remove("worksheet_item", item))["status"], "ok");
  EXPECT_EQ(push1(admin_, remove("worksheet", "w1")).value("message", ""), sign_first);
  // Sign-off still finds t4 through its worksheet, although j4 is no longer on w1. next_due
  // becomes 2026-01-05 plus 28 days, which is 2026-02-02.
  ASSERT_EQ(api().post("/worksheets/w1/sign-off", json::object(), admin_.token).json["events"], 1);
  EXPECT_EQ(copy(admin_)["job|j4"]["next_due"], "2026-02-02");

  EXPECT_EQ(push1(admin_, remove("worksheet", "w1"))["status"], "ok");
  // w2 never had ticks, so it is deleted at once.
  EXPECT_EQ(push1(admin_, remove("worksheet", "w2"))["status"], "ok");
  // After deletion, a patch is checked as if it were a new record. Without a name it is refused,
  // and w2 stays deleted.
  EXPECT_EQ(push1(admin_, upsert("worksheet", "w2", {{"position", 0}})).value("message", ""),
            "worksheet records need their name");
  const auto records = copy(admin_);
  EXPECT_FALSE(records.contains("worksheet|w1"));
  EXPECT_FALSE(records.contains("worksheet|w2"));
}

TEST_F(Rules, StaffMayTickPayAndCorrectOnlyWhatTheyHold) {
  make_round();
  const Person worker = add_person();
  const Person other = add_person();
  // Both workers hold w1, so the refusal to delete "theirs" rests on who made the tick, not on
  // access to the worksheet.
  give("w1", {worker.id, other.id});
  ASSERT_EQ(push1(other, tick("theirs", "j4", "complete", "2026-01-05"))["status"], "ok");
  ASSERT_EQ(push1(worker, tick("mine", "j1", "skip", "2026-01-05"))["status"], "ok");
  // This is the admin adjustment the worker later tries to turn into a payment.
  ASSERT_EQ(push1(admin_, upsert("event", "adm",
                                 {{"kind", "adjustment"},
                                  {"customer", "c1"},
                                  {"entry_date", "2026-01-05"},
                                  {"amount_pence", 5}}))["status"],
            "ok");

  const std::string only_ticks =
      "staff can tick off or skip jobs, nothing else (an admin can also allow them to record "
      "payments)";
  // j4 is on w1, which the worker holds. This payment is accepted while no permission record
  // exists, and refused once record_payments is false.
  const json payment = {{"kind", "payment"},
                        {"customer", "c1"},
                        {"job", "j4"},
                        {"entry_date", "2026-01-05"},
                        {"amount_pence", -1500}};
  // The cases are pushed in order by worker. "mine" can be removed because the worker made it and
  // it is unsigned. w2, jx and c2's job lie outside the worker's worksheets. The rest are edits
  // staff may not make, including granting themselves permissions.
  const struct {
    json op;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {upsert("event", "pay1", payment), nullptr},  // no permission record: payments allowed
      {remove("event", "mine"), nullptr},
      {remove("event", "theirs"),
       "only admins may delete (staff may undo their own tick until it is signed off)"},
      {upsert("event", "t2",
              {{"kind", "complete"},
               {"job", "jx"},
               {"worksheet", "w2"},
               {"entry_date", "2026-01-05"}}),
       "that worksheet is not assigned to you"},
      {upsert("handin", "h2", {{"worksheet", "w2"}, {"entry_date", "2026-01-05"}}),
       "that worksheet is not assigned to you"},
      {upsert("event", "pay2",
              {{"kind", "payment"},
               {"customer", "c2"},
               {"job", "jx"},
               {"entry_date", "2026-01-05"},
               {"amount_pence", -100}}),
       "you can record a payment only for a job on one of your worksheets"},
      {upsert("event", "adm", {{"kind", "payment"}, {"amount_pence", -5}}),
       "a staff member can record a payment but not change an existing record into one"},
      {upsert("customer", "c1", {{"name", "Annie"}}), only_ticks.c_str()},
      {upsert("job", "j4", {{"price_pence", 1}}), only_ticks.c_str()},
      {upsert("worker_perm", worker.id,
              {{"user", worker.id}, {"record_payments", true}, {"edit_customers", true}}),
       only_ticks.c_str()},
      {upsert("worksheet", "w1", {{"position", 3}}), only_ticks.c_str()},
      {upsert("worksheet", "w3", {{"name", "Mine"}}), only_ticks.c_str()},
      {upsert("worksheet_item", "i4", {{"position", 9}}), only_ticks.c_str()},
      {remove("worksheet_item", "i1"), only_ticks.c_str()},
      {remove("worksheet", "w2"), only_ticks.c_str()},
  };
  for (const auto& c : cases) {
    const auto r = push1(worker, c.op);
    if (c.message)
      EXPECT_EQ(r.value("message", "(accepted)"), c.message) << c.op.dump();
    else
      EXPECT_EQ(r["status"], "ok") << c.op.dump() << " " << r.dump();
  }

  // The admin allows corrections and takes payments away.
  ASSERT_EQ(push1(admin_, upsert("customer", "c3", {{"name", "Cat"}}))["status"], "ok");
  // With this record, edit_customers lets the worker correct customers they hold, and
  // record_payments false withdraws the payments allowed before.
  ASSERT_EQ(push1(admin_, upsert("worker_perm", worker.id,
                                 {{"user", worker.id},
                                  {"record_payments", false},
                                  {"edit_customers", true}}))["status"],
            "ok");
  // c1 and its new contact are held through w1, so they pass. Adding customer c9 or deleting
  // address a1 is refused. c3 has no job on the worker's worksheets, and pay3 now gets the
  // ticks-only refusal.
  const struct {
    json op;
    const char* message;
  } allowed[] = {
      {upsert("customer", "c1", {{"name", "Annie"}}), nullptr},
      {upsert("contact", "k1", {{"customer", "c1"}, {"phone", "0123"}}), nullptr},
      {upsert("customer", "c9", {{"name", "New"}}),
       "staff can correct a customer's details, not add or remove them"},
      {remove("address", "a1"), "staff can correct a customer's details, not add or remove them"},
      {upsert("customer", "c3", {{"name", "Catherine"}}),
       "that customer is not on one of your worksheets"},
      {upsert("event", "pay3", payment), only_ticks.c_str()},
  };
  for (const auto& c : allowed) {
    const auto r = push1(worker, c.op);
    if (c.message)
      EXPECT_EQ(r.value("message", "(accepted)"), c.message) << c.op.dump();
    else
      EXPECT_EQ(r["status"], "ok") << c.op.dump() << " " << r.dump();
  }
}

}  // namespace
}  // namespace rezevo::test
