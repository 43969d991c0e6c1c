// A company on a real server for the money tests: an admin and a worker signed in, records
// pushed through /sync/push, and carried-over ledger rows written straight into the server's
// store (as an import would), next to the running server.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/ledger.h"
#include "support/api_client.h"
#include "support/server_process.h"

namespace rezevo::test {

class MoneyCompany {
 public:
  MoneyCompany();

  Api& api() { return *api_; }
  const std::string& admin() const { return admin_; }
  const std::string& worker() const { return worker_; }
  const std::string& company() const { return company_; }
  // The server's database, for writing to its store directly.
  std::string database() const;

  // Pushes one upsert as `token` (the admin when empty); gives the op's result.
  nlohmann::json push(const std::string& entity, const std::string& uuid,
                      const nlohmann::json& patch, const std::string& token = "");
  // Pushes one delete as the admin; gives the op's result.
  nlohmann::json remove(const std::string& entity, const std::string& uuid);
  // Pushes and expects it accepted.
  void put(const std::string& entity, const std::string& uuid, const nlohmann::json& patch);
  // A synced record as the admin pulls it (null once deleted or never there).
  nlohmann::json record(const std::string& entity, const std::string& uuid);

  void add_ledger(const std::vector<store::LedgerEntry>& rows);
  // Eight customers "cust-0" to "cust-7" with a job or two each ("cust-N-job-J"), the payment
  // methods named, and `ledger_rows` generated carried-over rows from `first_date`; gives the
  // customers.
  std::vector<std::string> add_generated(const std::vector<std::string>& methods,
                                         std::int64_t ledger_rows, std::uint64_t seed,
                                         const std::string& first_date);

  // The history requests, as the admin.
  Reply history(const std::string& what, const nlohmann::json& body);

 private:
  nlohmann::json send(const nlohmann::json& op, const std::string& token);

  TempDir dirs_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<Api> api_;
  std::string admin_;
  std::string worker_;
  std::string company_;
  int ops_ = 0;
};

store::LedgerEntry ledger_row(std::string uuid, std::string customer,
                              std::optional<std::string> job, std::string date, std::string kind,
                              std::int64_t pence, std::optional<std::string> method = std::nullopt,
                              std::string details = "");

}  // namespace rezevo::test
