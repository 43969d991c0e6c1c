/*
 * Builds the pool and the seam over one database path and migrates the file before any area uses
 * it; ping returns false only on StoreError.
 */
#include "store/sqlite/sqlite_store.h"

#include "store/sqlite/migrate.h"
#include "store/store_error.h"

namespace rezevo::store::sqlite {

SqliteStore::SqliteStore(const std::string& path) : pool_(path), database_(pool_, path) {
  auto db = pool_.acquire();
  migrate(*db, all_migrations());
}

bool SqliteStore::ping() {
  try {
    auto db = pool_.acquire();
    return db->prepare("SELECT count(*) FROM schema_migrations").step();
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace rezevo::store::sqlite
