#include "store/sqlite/sqlite_store.h"
#include "store/store.h"
#include "store/store_error.h"

namespace rezevo::store {

std::unique_ptr<Store> open_store(const std::string& database) {
  constexpr std::string_view kSqlite = "sqlite:";
  if (database.starts_with(kSqlite))
    return std::make_unique<sqlite::SqliteStore>(database.substr(kSqlite.size()));
  // The URL is not echoed: a postgresql:// URL may carry a password.
  throw StoreError("unsupported --database: this build supports sqlite:PATH only");
}

}  // namespace rezevo::store
