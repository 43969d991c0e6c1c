#include "store/postgres/migrate.h"

#include <string>

#include "util/clock.h"

namespace rezevo::store::postgres {

namespace {

// Holds the database's advisory lock that names this program's schema while it lives.
class SchemaLock {
 public:
  explicit SchemaLock(Connection& connection) : connection_(connection) {
    connection_.exec("SELECT pg_advisory_lock(7311200419)");
  }
  ~SchemaLock() {
    try {
      connection_.exec("SELECT pg_advisory_unlock(7311200419)");
    } catch (const StoreError&) {
      // The connection is gone, and the lock with it.
    }
  }
  SchemaLock(const SchemaLock&) = delete;
  SchemaLock& operator=(const SchemaLock&) = delete;

 private:
  Connection& connection_;
};

}  // namespace

void migrate(Connection& connection) {
  std::vector<Migration> all;
  for (const auto& area : {accounts_migrations(), sync_migrations(), ledger_migrations(),
                           backup_migrations(), notices_migrations()})
    all.insert(all.end(), area.begin(), area.end());

  SchemaLock lock(connection);
  connection.exec(
      "CREATE TABLE IF NOT EXISTS schema_migrations ("
      " id TEXT PRIMARY KEY, applied_at BIGINT NOT NULL)");
  for (const auto& m : all) {
    Transaction tx(connection, Isolation::read_committed);
    if (connection.prepare("SELECT 1 FROM schema_migrations WHERE id = $1").bind_all(m.id).step())
      continue;  // the transaction rolls back, harmlessly
    connection.exec(std::string(m.sql));
    connection.prepare("INSERT INTO schema_migrations (id, applied_at) VALUES ($1, $2)")
        .bind_all(m.id, util::now_seconds())
        .run();
    tx.commit();
  }
}

}  // namespace rezevo::store::postgres
