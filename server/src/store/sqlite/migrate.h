// Versioned schema migrations for the SQLite store. Each migration has a
// stable name and is applied once, in list order, inside its own
// transaction together with its row in schema_migrations; running the list
// again (a restart, two processes starting together) applies nothing twice.
// Each area keeps its migrations in its own schema_*.cc file; new ones are
// only ever appended, never edited once released.
#pragma once

#include <string_view>
#include <vector>

#include "store/sqlite/connection.h"

namespace rezevo::store::sqlite {

struct Migration {
  std::string_view id;  // e.g. "accounts-0001"
  std::string_view sql;
};

std::vector<Migration> accounts_migrations();
std::vector<Migration> sync_migrations();
std::vector<Migration> ledger_migrations();
std::vector<Migration> backup_migrations();
std::vector<Migration> notices_migrations();

// Every area's migrations, in the order they must run.
std::vector<Migration> all_migrations();

void migrate(Connection& connection, const std::vector<Migration>& migrations);

}  // namespace rezevo::store::sqlite
