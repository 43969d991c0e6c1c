#include "store/postgres/pg_store.h"
#include "store/sqlite/sqlite_store.h"
#include "store/store.h"
#include "store/store_error.h"

namespace rezevo::store {

std::unique_ptr<Store> open_store(const std::string& database) {
  constexpr std::string_view kSqlite = "sqlite:";
  if (database.starts_with(kSqlite))
    return std::make_unique<sqlite::SqliteStore>(database.substr(kSqlite.size()));
  if (database.starts_with("postgresql://") || database.starts_with("postgres://"))
    return std::make_unique<postgres::PgStore>(database);
  // The value is not echoed: a database URL may carry a password.
  throw StoreError("unsupported --database: use sqlite:PATH or a postgresql:// URL");
}

}  // namespace rezevo::store
