/*
 * Gathers every area's migrations in a fixed order and applies each one not yet recorded in
 * schema_migrations, together with its record, in one IMMEDIATE transaction.
 */
#include "store/sqlite/migrate.h"

#include <string>

#include "util/clock.h"

namespace rezevo::store::sqlite {

std::vector<Migration> all_migrations() {
  std::vector<Migration> all;
  // Order matters because later areas reference earlier tables; ledger_entries, for one,
  // references companies.
  for (const auto& area : {accounts_migrations(), sync_migrations(), ledger_migrations(),
                           backup_migrations(), notices_migrations()})
    all.insert(all.end(), area.begin(), area.end());
  return all;
}

void migrate(Connection& connection, const std::vector<Migration>& migrations) {
  connection.exec(
      "CREATE TABLE IF NOT EXISTS schema_migrations ("
      " id TEXT PRIMARY KEY, applied_at INTEGER NOT NULL)");
  for (const auto& m : migrations) {
    // The check runs inside the IMMEDIATE transaction, so a second process waits for the write
    // lock, then sees the row and skips the migration.
    Transaction tx(connection);
    auto applied = connection.prepare("SELECT 1 FROM schema_migrations WHERE id = ?1");
    if (applied.bind_all(m.id).step()) continue;  // the transaction rolls back, harmlessly
    connection.exec(std::string(m.sql));
    connection.prepare("INSERT INTO schema_migrations (id, applied_at) VALUES (?1, ?2)")
        .bind_all(m.id, util::now_seconds())
        .run();
    tx.commit();
  }
}

}  // namespace rezevo::store::sqlite
