// The company's lists of services and payment methods: what a new company starts with, and
// removals the server refuses while a record still uses the entry, whatever a device believed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "money/money_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// The exact sentences a refused removal carries in its push result.
constexpr const char* kServiceInUse = "This service is used by a job, so it can't be removed.";
constexpr const char* kMethodInUse =
    "This payment method is used by recorded payments, so it can't be removed.";

// The payment methods a session's company holds, name by sort_order.
std::map<int, std::string> methods_of(Api& api, const std::string& token) {
  // Pulls every payment_method change from the start and skips deleted ones. Names are keyed by
  // sort_order, so two methods sharing a sort_order would leave only the last one pulled.
  const auto r =
      api.get("/sync/pull?schema_version=3&since=0&limit=100&entities=payment_method", token);
  std::map<int, std::string> found;
  for (const auto& c : r.json.at("changes"))
    if (!c.value("deleted", false))
      found[c["data"]["sort_order"].get<int>()] = c["data"]["name"].get<std::string>();
  return found;
}

// The fixture's company registers without a language and gets the English names in sort order 1 to
// 4.
TEST(StartingLists, ASignUpStartsWithTheUsualPaymentMethodsInItsLanguage) {
  MoneyCompany co;
  const std::map<int, std::string> english = {
      {1, "Cash"}, {2, "Cheque"}, {3, "Card"}, {4, "Bank transfer"}};
  EXPECT_EQ(methods_of(co.api(), co.admin()), english);

  // en-US changes only Cheque to Check, and the unknown tag tlh gets the English list.
  const struct {
    const char* language;
    std::map<int, std::string> names;
  } cases[] = {
      {"de", {{1, "Bar"}, {2, "Scheck"}, {3, "Karte"}, {4, "Überweisung"}}},
      {"en-US", {{1, "Cash"}, {2, "Check"}, {3, "Card"}, {4, "Bank transfer"}}},
      {"tlh", english},
  };
  // n makes each company's name and email unique, since all of them register on the same server.
  int n = 0;
  for (const auto& c : cases) {
    const std::string tag = std::to_string(++n);
    const auto made =
        co.api().post("/auth/register-company", {{"company_name", "Lingua " + tag},
                                                 {"name", "Lee"},
                                                 {"email", "lee" + tag + "@example.com"},
                                                 {"password", "a long enough secret"},
                                                 {"accept_terms", true},
                                                 {"language", c.language}});
    ASSERT_EQ(made.status, 201) << made.body;
    // Each check uses the new company's own token, so it reads that company's methods.
    EXPECT_EQ(methods_of(co.api(), made.json["token"].get<std::string>()), c.names) << c.language;
  }
}

TEST(ListRemoval, AnEntryInUseIsRefusedUntilNothingUsesIt) {
  MoneyCompany co;
  co.put("customer", "c1", {{"name", "Ann"}});
  for (const char* id : {"svc-used", "svc-free"}) co.put("service", id, {{"name", id}});
  for (const char* id : {"pm-event", "pm-ledger", "pm-free"})
    co.put("payment_method", id, {{"name", id}, {"sort_order", 1}});
  // svc-used is held by j1, pm-event by the event e1, and pm-ledger only by a row written straight
  // to the store.
  co.put("job", "j1", {{"customer", "c1"}, {"service", "svc-used"}, {"price_pence", 1500}});
  co.put("event", "e1",
         {{"kind", "payment"},
          {"customer", "c1"},
          {"job", "j1"},
          {"entry_date", "2026-01-05"},
          {"amount_pence", -1500},
          {"payment_method", "pm-event"}});
  co.add_ledger(
      {ledger_row("led-pay", "c1", std::nullopt, "2024-03-01", "payment", -900, "pm-ledger")});

  const struct {
    const char* entity;
    const char* uuid;
    const char* refusal;  // null: removed
  } cases[] = {
      {"service", "svc-used", kServiceInUse},
      {"service", "svc-free", nullptr},
      {"payment_method", "pm-event", kMethodInUse},
      {"payment_method", "pm-ledger", kMethodInUse},  // only the carried-over ledger uses it
      {"payment_method", "pm-free", nullptr},
  };
  for (const auto& c : cases) {
    // remove pushes a delete as the admin. A refusal comes back as the op's result, not as an HTTP
    // error, because send throws only on a non-200 reply.
    const auto r = co.remove(c.entity, c.uuid);
    if (c.refusal) {
      EXPECT_EQ(r["status"], "conflict") << c.uuid;
      EXPECT_EQ(r["message"], c.refusal) << c.uuid;
      // A refused removal must leave the record readable.
      EXPECT_FALSE(co.record(c.entity, c.uuid).is_null()) << c.uuid;
    } else {
      EXPECT_EQ(r["status"], "ok") << c.uuid << r.dump();
      EXPECT_TRUE(co.record(c.entity, c.uuid).is_null()) << c.uuid;
    }
  }

  // A removed job no longer holds its service.
  EXPECT_EQ(co.remove("job", "j1")["status"], "ok");
  // Once j1 is removed, svc-used can be removed, even though the event e1 still names j1.
  EXPECT_EQ(co.remove("service", "svc-used")["status"], "ok");
}

}  // namespace
}  // namespace rezevo::test
