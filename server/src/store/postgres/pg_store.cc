/*
 * Builds the store's pool, migrates the schema at construction, and reports whether the database
 * answers.
 */
#include "store/postgres/pg_store.h"

#include "store/postgres/migrate.h"

namespace rezevo::store::postgres {

PgStore::PgStore(const std::string& url) : pool_(url) {
  auto db = pool_.acquire();
  migrate(*db);
}

bool PgStore::ping() {
  try {
    auto db = pool_.acquire();
    return db->prepare("SELECT 1").step();
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace rezevo::store::postgres
