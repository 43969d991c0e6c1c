// A server with generated companies for the backup tests: their admins signed in, the backup
// requests as the client sends them, and a whole company read straight from the store to
// compare before and after.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/api_client.h"
#include "support/server_process.h"

namespace rezevo::test {

struct Admin {
  std::string token;
  std::string company_id;
  std::string company_name;
};

// Everything a restore puts back, as the store holds it: records by entity and id (fields,
// version, who and when), carried-over ledger rows in order, and the totals kept beside them.
struct CompanySnapshot {
  nlohmann::json records;
  nlohmann::json ledger;
  nlohmann::json totals;
  std::int64_t epoch = 0;
  bool operator==(const CompanySnapshot& o) const {
    return records == o.records && ledger == o.ledger && totals == o.totals;
  }
};

class BackupServer {
 public:
  BackupServer();

  Api& api() { return *api_; }
  ServerProcess& process() { return *server_; }
  const TempDir& dirs() const { return dirs_; }

  // A generated company with its admin signed in.
  Admin seed(const std::string& name, int customers, int ledger_rows);

  Reply download(const Admin& admin, const std::string& passphrase);
  Reply inspect(const Admin& admin, const std::string& file, const std::string& passphrase);
  Reply restore(const Admin& admin, const std::string& file, const std::string& passphrase,
                const std::string& confirm);
  Reply job(const Admin& admin, const std::string& id);
  // Polls the job until it is done or failed; gives its last answer.
  nlohmann::json wait_for_job(const Admin& admin, const std::string& id);

  CompanySnapshot snapshot(const std::string& company_id);

  void kill_and_restart();

 private:
  TempDir dirs_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<Api> api_;
};

std::string percent_encode(const std::string& text);

// A zip archive of the given members, each deflated (method 8) or stored.
std::string zip_of(const std::vector<std::pair<std::string, std::string>>& members,
                   bool deflate_them = true);

}  // namespace rezevo::test
