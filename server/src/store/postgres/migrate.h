// Versioned schema migrations for the PostgreSQL store, as on SQLite: each has a stable name and
// is applied once, in list order, inside its own transaction together with its row in
// schema_migrations. Processes starting together take turns through an advisory lock, so the
// list is run by one at a time and nothing is applied twice. New migrations are only appended.
#pragma once

#include <string_view>
#include <vector>

#include "store/postgres/connection.h"

namespace rezevo::store::postgres {

struct Migration {
  std::string_view id;  // e.g. "accounts-0001"
  std::string_view sql;
};

std::vector<Migration> accounts_migrations();
std::vector<Migration> sync_migrations();
std::vector<Migration> ledger_migrations();
std::vector<Migration> backup_migrations();
std::vector<Migration> notices_migrations();

void migrate(Connection& connection);

}  // namespace rezevo::store::postgres
