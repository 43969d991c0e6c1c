/*
 * Runs a real server process holding one registered company, and gives tests its admin and worker
 * sessions plus ways to write and read that company's records. Record writes go through /sync/push
 * one upsert or delete at a time, each under a fresh op id. Reads go through /sync/pull from the
 * start of the company's changes. Ledger rows and generated demo ledgers are written straight into
 * the server's database under the company's tenant id, outside the API. History requests and
 * removals are sent as the admin.
 */
#include "money/money_fixture.h"

#include <gtest/gtest.h>

#include "money/demo_ledger.h"
#include "store/store.h"

namespace rezevo::test {

using nlohmann::json;

// api_ takes server_'s port, so server_ must be initialised first; members are initialised in
// declaration order.
MoneyCompany::MoneyCompany()
    : server_(std::make_unique<ServerProcess>(dirs_, std::vector<std::string>{}, false)),
      api_(std::make_unique<Api>(server_->port())) {
  const auto created = api_->post("/auth/register-company", {{"company_name", "Clear View"},
                                                             {"name", "Ada Admin"},
                                                             {"email", "ada@example.com"},
                                                             {"password", "a long enough secret"},
                                                             {"accept_terms", true}});
  // Any setup failure throws, so a test fails at construction instead of running against a
  // half-made company.
  if (created.status != 201) throw std::runtime_error("register-company: " + created.body);
  admin_ = created.json.at("token").get<std::string>();
  // The tenant id is what add_ledger and add_generated write their rows under.
  company_ = created.json.at("tenant_id").get<std::string>();
  const auto added = api_->post("/users",
                                {{"name", "Wes Worker"},
                                 {"email", "wes@example.com"},
                                 {"password", "another long secret"},
                                 {"role", "worker"}},
                                admin_);
  if (added.status != 201) throw std::runtime_error("add worker: " + added.body);
  // The worker logs in separately to get its own token, the session tests use for role refusals.
  const auto login = api_->post(
      "/auth/login", {{"email", "wes@example.com"}, {"password", "another long secret"}});
  if (login.status != 200) throw std::runtime_error("worker login: " + login.body);
  worker_ = login.json.at("token").get<std::string>();
}

json MoneyCompany::push(const std::string& entity, const std::string& uuid, const json& patch,
                        const std::string& token) {
  // ops_ counts up for each op on this company, so every op id is new.
  return send({{"op_id", "op-" + std::to_string(++ops_)},
               {"entity", entity},
               {"uuid", uuid},
               {"op", "upsert"},
               {"patch", patch}},
              token);
}

json MoneyCompany::remove(const std::string& entity, const std::string& uuid) {
  // Always sent as the admin, because send treats the empty token as admin_.
  return send({{"op_id", "op-" + std::to_string(++ops_)},
               {"entity", entity},
               {"uuid", uuid},
               {"op", "delete"}},
              "");
}

json MoneyCompany::send(const json& op, const std::string& token) {
  // Each op goes alone in a schema 3 batch. Only a non-200 reply throws; a per-op refusal such as
  // forbidden or conflict is returned in results[0].
  const auto r = api_->post("/sync/push", {{"schema_version", 3}, {"ops", json::array({op})}},
                            token.empty() ? admin_ : token);
  if (r.status != 200) throw std::runtime_error("push: " + r.body);
  return r.json.at("results").at(0);
}

void MoneyCompany::put(const std::string& entity, const std::string& uuid, const json& patch) {
  const auto result = push(entity, uuid, patch);
  // For setup only: any status but ok throws.
  if (result.at("status") != "ok") throw std::runtime_error("refused: " + result.dump());
}

json MoneyCompany::record(const std::string& entity, const std::string& uuid) {
  // Reads every change of the entity from 0, up to 5000. The last change with the uuid wins, and a
  // deleted or missing record gives null.
  const auto r =
      api_->get("/sync/pull?schema_version=3&since=0&limit=5000&entities=" + entity, admin_);
  json found;
  for (const auto& c : r.json.at("changes"))
    if (c.at("uuid") == uuid) found = c;
  return found.is_null() || found.value("deleted", false) ? json() : found;
}

std::string MoneyCompany::database() const {
  return server_->database();
}

void MoneyCompany::add_ledger(const std::vector<store::LedgerEntry>& rows) {
  // Opens the server's database directly and writes all rows in one transaction under the company,
  // committed before returning.
  const auto store = store::open_store(database());
  const auto tx = store->sync_records().write(company_);
  tx->ledger().add_many(rows);
  tx->commit();
}

std::vector<std::string> MoneyCompany::add_generated(const std::vector<std::string>& methods,
                                                     std::int64_t ledger_rows, std::uint64_t seed,
                                                     const std::string& first_date) {
  std::vector<std::string> customers;
  // Eight customers: even ones get one job and odd ones two, so there are 12 jobs. For c = 3, j =
  // 1 the price is 1000 + 750 + 100 = 1850 pence, every 1 + 4 % 8 = 5 weeks.
  for (int c = 0; c < 8; ++c) {
    customers.push_back("cust-" + std::to_string(c));
    put("customer", customers.back(), {{"name", "Customer " + std::to_string(c)}});
    for (int j = 0; j <= c % 2; ++j)
      put("job", customers.back() + "-job-" + std::to_string(j),
          {{"customer", customers.back()},
           {"price_pence", 1000 + 250 * c + 100 * j},
           {"frequency_weeks", 1 + (c + j) % 8}});
  }
  // Customers, jobs and methods are put through the API before the demo ledger is written, in one
  // store transaction, from the seed and first date.
  for (const auto& m : methods) put("payment_method", m, {{"name", m}});
  const auto store = store::open_store(database());
  const auto tx = store->sync_records().write(company_);
  money::add_demo_ledger(*tx, ledger_rows, seed, first_date);
  tx->commit();
  return customers;
}

Reply MoneyCompany::history(const std::string& what, const json& body) {
  // Always sent as the admin; worker history requests go through api() directly.
  return api_->post("/history/" + what, body, admin_);
}

store::LedgerEntry ledger_row(std::string uuid, std::string customer,
                              std::optional<std::string> job, std::string date, std::string kind,
                              std::int64_t pence, std::optional<std::string> method,
                              std::string details) {
  // Copies the arguments into a store row; job and method stay empty when the caller passes
  // std::nullopt.
  store::LedgerEntry e;
  e.uuid = std::move(uuid);
  e.customer = std::move(customer);
  e.job = std::move(job);
  e.date = std::move(date);
  e.kind = std::move(kind);
  e.amount_pence = pence;
  e.method = std::move(method);
  e.details = std::move(details);
  return e;
}

}  // namespace rezevo::test
