// What a worker's device holds: only the worksheets they hold and what those need, without
// hidden prices, and a fresh copy whenever a worksheet changes hands.
#include <gtest/gtest.h>

#include "sync/sync_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// Helpers for setting who holds a worksheet, always sent with the admin's token, since a worker's
// token is refused (see the 403 below).
class Visibility : public SyncTest {
 protected:
  // ASSERT_EQ may only be used in a function that returns void, so the asserting wrapper is kept
  // apart from put_holders, which returns the reply for tests that expect a refusal.
  void give(const std::string& worksheet, const std::vector<std::string>& user_ids) {
    const auto r = put_holders(worksheet, user_ids);
    ASSERT_EQ(r.status, 200) << r.body;
  }
  // The body is {"user_ids": [...]}, and the list replaces the current holders: giving w1 to
  // `other` later takes it away from the worker.
  Reply put_holders(const std::string& worksheet, const std::vector<std::string>& user_ids) {
    return api().send("PUT", "/worksheets/" + worksheet + "/users",
                      json{{"user_ids", json(user_ids)}}.dump(),
                      {{"Authorization", "Bearer " + admin_.token}});
  }
};

// The admin seeds one company, and the worker's copy is then checked while holding nothing, after
// being given w1, across their own change and its undo, and after w1 and w2 swap holders.
TEST_F(Visibility, AWorkersCopyFollowsTheWorksheetsTheyHold) {
  const Person worker = add_person();
  // Through items i1 and i2, w1 reaches jobs j1 and j2 of customer c1, with c1's address a1, note
  // n1 and event e1 on j2. Through item i3, w2 reaches only j3 of customer c2 and the payment e3
  // on j3. j2 hides its price and carries a day price for the date of e1.
  const json ops = {
      upsert("round", "north", {{"name", "North"}}),
      upsert("service", "win", {{"name", "Windows"}}),
      upsert("payment_method", "cash", {{"name", "Cash"}}),
      upsert("customer", "c1", {{"name", "Ann"}}),
      upsert("address", "a1", {{"customer", "c1"}, {"line1", "High St"}}),
      upsert("note", "n1", {{"customer", "c1"}, {"body", "dog"}, {"print_on_list", true}}),
      upsert("customer", "c2", {{"name", "Bob"}}),
      upsert("job", "j1", {{"customer", "c1"}, {"price_pence", 1500}, {"frequency_weeks", 4}}),
      upsert("job", "j2",
             {{"customer", "c1"},
              {"price_pence", 9000},
              {"hide_price", true},
              {"day_price_pence", 100},
              {"day_price_date", "2026-02-02"}}),
      upsert("job", "j3", {{"customer", "c2"}, {"price_pence", 700}}),
      upsert("worksheet", "w1", {{"name", "Monday"}}),
      upsert("worksheet", "w2", {{"name", "Tuesday"}}),
      upsert("worksheet_item", "i1", {{"worksheet", "w1"}, {"job", "j1"}}),
      upsert("worksheet_item", "i2", {{"worksheet", "w1"}, {"job", "j2"}}),
      upsert("worksheet_item", "i3", {{"worksheet", "w2"}, {"job", "j3"}}),
      upsert(
          "event", "e1",
          {{"kind", "complete"}, {"job", "j2"}, {"worksheet", "w1"}, {"entry_date", "2026-02-02"}}),
      upsert("event", "e3",
             {{"kind", "payment"},
              {"customer", "c2"},
              {"job", "j3"},
              {"entry_date", "2026-02-02"},
              {"amount_pence", -700}}),
      upsert("tax_code", "t1", {{"name", "VAT"}}),
  };
  // Each op must be accepted, or the checks below would be about a partial company.
  for (const auto& r : push(admin_, ops)) ASSERT_EQ(r["status"], "ok") << r.dump();

  // Holding nothing: the company's lists, nothing of its customers.
  auto first = pull(worker, 0, -1);
  // The first pull, from cursor 0, comes back as a reset: the device must replace its whole copy.
  EXPECT_TRUE(first.json["reset"].get<bool>());
  json records = copy(worker);
  EXPECT_EQ(records.size(), 3u) << records.dump();
  // Kept so the pull after the worksheet is given can be shown to move the worker's epoch.
  const std::int64_t empty_epoch = first.json["epoch"];

  give("w1", {worker.id});
  // The cursor and epoch from the empty copy are sent back, but a change in what the worker may
  // see still forces a reset rather than a page of changes.
  const auto after_give = pull(worker, first.json["next_since"], empty_epoch);
  EXPECT_TRUE(after_give.json["reset"].get<bool>());
  // What the worker may see moved their copy's epoch, not the company's: nothing was restored,
  // so the changes waiting on their device still stand.
  EXPECT_NE(after_give.json["epoch"], empty_epoch);
  EXPECT_EQ(after_give.json["company_epoch"], first.json["company_epoch"]);
  // The company epoch the worker is told is the epoch the admin's own copy has.
  EXPECT_EQ(first.json["company_epoch"], pull(admin_, 0, -1).json["epoch"]);
  records = copy(worker);
  // The worksheet's items, jobs, customer and that customer's address, note and events come along,
  // and so does the round list.
  for (const char* key :
       {"worksheet|w1", "worksheet_item|i1", "worksheet_item|i2", "job|j1", "job|j2", "customer|c1",
        "address|a1", "note|n1", "event|e1", "round|north"})
    EXPECT_TRUE(records.contains(key)) << key;
  // Nothing reached only through w2 gets in, nor the tax code, although the worker can see other
  // company lists.
  for (const char* key :
       {"worksheet|w2", "worksheet_item|i3", "job|j3", "customer|c2", "event|e3", "tax_code|t1"})
    EXPECT_FALSE(records.contains(key)) << key;
  EXPECT_EQ(records["job|j1"]["price_pence"], 1500);
  // The hidden-price job keeps only its customer and the flag: price_pence, day_price_pence and
  // day_price_date are all stripped.
  EXPECT_EQ(records["job|j2"], (json{{"customer", "c1"}, {"hide_price", true}}));
  EXPECT_FALSE(records["event|e1"].contains("amount_pence"));
  // The admin's copy shows an amount of 100 on e1, which was pushed without one. That is j2's
  // day_price_pence for e1's entry date, not its price_pence of 9000, and it is withheld from the
  // worker because j2 hides its price.
  EXPECT_EQ(copy(admin_)["event|e1"]["amount_pence"], 100);
  // The worker's hold on w1 reaches the device as a worksheet_user record naming them.
  bool holds = false;
  for (const auto& [key, data] : records.items())
    holds |= key.starts_with("worksheet_user|") && data["user"] == worker.id;
  EXPECT_TRUE(holds);

  // The worker's own tick arrives by the ordinary cursor, with no reset.
  const auto settled = pull(worker, 0, -1);
  ASSERT_EQ(push1(worker, upsert("event", "e9",
                                 {{"kind", "skip"},
                                  {"job", "j1"},
                                  {"worksheet", "w1"},
                                  {"entry_date", "2026-02-02"}}))["status"],
            "ok");
  // With an unchanged set of visible records, the worker gets exactly one change and no reset.
  const auto tick_page = pull(worker, settled.json["next_since"], settled.json["epoch"]);
  EXPECT_FALSE(tick_page.json["reset"].get<bool>());
  ASSERT_EQ(tick_page.json["changes"].size(), 1u);
  EXPECT_EQ(tick_page.json["changes"][0]["uuid"], "e9");

  // Undoing it arrives the same way, as a deletion: the tombstone still names its job.
  ASSERT_EQ(push1(worker, remove("event", "e9"))["status"], "ok");
  const auto undo_page = pull(worker, tick_page.json["next_since"], tick_page.json["epoch"]);
  EXPECT_FALSE(undo_page.json["reset"].get<bool>());
  ASSERT_EQ(undo_page.json["changes"].size(), 1u);
  EXPECT_EQ(undo_page.json["changes"][0]["uuid"], "e9");
  EXPECT_TRUE(undo_page.json["changes"][0]["deleted"].get<bool>());
  // Version 2 follows the upsert that made e9 and then its removal.
  EXPECT_EQ(undo_page.json["changes"][0]["version"], 2);

  // Worksheet w1 goes to someone else and w2 to the worker.
  const Person other = add_person();
  // Replacing w1's holders with `other` alone removes the worker from w1 before w2 is given to
  // them.
  give("w1", {other.id});
  give("w2", {worker.id});
  // The visible set changed, so the old cursor brings a reset, not deletions.
  const auto swapped = pull(worker, undo_page.json["next_since"], undo_page.json["epoch"]);
  EXPECT_TRUE(swapped.json["reset"].get<bool>());
  records = copy(worker);
  // Holding w2 now brings in j3 and its payment e3, and everything reached only through w1 is
  // gone.
  EXPECT_TRUE(records.contains("job|j3"));
  EXPECT_TRUE(records.contains("event|e3"));
  EXPECT_FALSE(records.contains("job|j1"));
  EXPECT_FALSE(records.contains("customer|c1"));
}

// Covers what refuses a change of holders, the people on a worksheet, the money owed on it and
// whether a payment method is in use.
TEST_F(Visibility, HoldersPeopleOwedAndUsage) {
  const Person worker = add_person();
  const Person other = add_person();
  const json ops = {
      upsert("payment_method", "cash", {{"name", "Cash"}}),
      upsert("payment_method", "card", {{"name", "Card"}}),
      upsert("customer", "c1", {{"name", "Ann"}}),
      upsert("job", "j1", {{"customer", "c1"}, {"price_pence", 1500}}),
      upsert("job", "j2", {{"customer", "c1"}, {"price_pence", 900}, {"hide_price", true}}),
      upsert("worksheet", "w1", {{"name", "Monday"}}),
      upsert("worksheet_item", "i1", {{"worksheet", "w1"}, {"job", "j1"}}),
      upsert("worksheet_item", "i2", {{"worksheet", "w1"}, {"job", "j2"}}),
  };
  for (const auto& r : push(admin_, ops)) ASSERT_EQ(r["status"], "ok") << r.dump();

  // Each refusal is read through its detail text, so these strings are part of what the tests
  // check.
  EXPECT_EQ(put_holders("nope", {}).detail(), "no such worksheet");
  EXPECT_EQ(put_holders("w1", {"stranger"}).detail(),
            "user is not an active member of this company");
  // The same user twice in one list is refused as a duplicate rather than merged into one.
  EXPECT_EQ(put_holders("w1", {worker.id, worker.id}).detail(),
            "that user already holds this worksheet");
  // A worker's token is refused with 403 even when the list is empty.
  const auto by_worker =
      api().send("PUT", "/worksheets/w1/users", json{{"user_ids", json::array()}}.dump(),
                 {{"Authorization", "Bearer " + worker.token}});
  EXPECT_EQ(by_worker.status, 403);
  // Once `other` is made inactive, they are refused with the same detail as an unknown id.
  ASSERT_EQ(api().patch("/users/" + other.id, {{"active", false}}, admin_.token).status, 200);
  EXPECT_EQ(put_holders("w1", {other.id}).detail(), "user is not an active member of this company");

  // Only a holder may list the worksheet's people. After w1 is given to both the worker and the
  // admin, the list has those two.
  EXPECT_EQ(api().get("/worksheets/w1/people", worker.token).detail(),
            "that worksheet is not assigned to you");
  give("w1", {worker.id, admin_.id});
  const auto people = api().get("/worksheets/w1/people", worker.token);
  ASSERT_EQ(people.status, 200) << people.body;
  EXPECT_EQ(people.json.size(), 2u);

  // The worker completes both jobs on 2026-03-02, and p1 pays 500 towards j1 by card.
  const json money = {
      upsert(
          "event", "t1",
          {{"kind", "complete"}, {"job", "j1"}, {"worksheet", "w1"}, {"entry_date", "2026-03-02"}}),
      upsert(
          "event", "t2",
          {{"kind", "complete"}, {"job", "j2"}, {"worksheet", "w1"}, {"entry_date", "2026-03-02"}}),
      upsert("event", "p1",
             {{"kind", "payment"},
              {"customer", "c1"},
              {"job", "j1"},
              {"entry_date", "2026-03-02"},
              {"amount_pence", -500},
              {"payment_method", "card"}}),
  };
  for (const auto& r : push(worker, money)) ASSERT_EQ(r["status"], "ok") << r.dump();
  const auto owed = api().get("/worksheets/w1/owed?date=2026-03-02", worker.token);
  ASSERT_EQ(owed.status, 200) << owed.body;
  // j1 owes 1000, which is its 1500 price less the 500 paid by p1. j1 is also marked paid that
  // day, and c1's method is card. The hidden-price j2 is absent from the worker's answer.
  EXPECT_EQ(
      owed.json,
      (json{{"jobs", {{"j1", 1000}}}, {"methods", {{"c1", "card"}}}, {"paid", {{"j1", true}}}}));
  // The admin's answer for the next day lists j2 with its full 900 next to j1's 1000.
  EXPECT_EQ(api().get("/worksheets/w1/owed?date=2026-03-03", admin_.token).json["jobs"],
            (json{{"j1", 1000}, {"j2", 900}}));

  // card is in use through p1 and cash is not. A worker may not ask at all.
  EXPECT_EQ(api().get("/payment-methods/card/usage", admin_.token).json["in_use"], true);
  EXPECT_EQ(api().get("/payment-methods/cash/usage", admin_.token).json["in_use"], false);
  EXPECT_EQ(api().get("/payment-methods/card/usage", worker.token).status, 403);
}

}  // namespace
}  // namespace rezevo::test
