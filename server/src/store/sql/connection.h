// A database connection as the shared store code sees it: statements, and the few words in
// which SQLite and PostgreSQL differ.
//
// Statement texts use ?1, ?2, ... for parameters and SQL both databases understand (true and
// false, CAST, row values, RETURNING, ON CONFLICT DO NOTHING). What they do not share is asked
// of the connection: how to order text byte by byte or without case, how to lock a key for
// the rest of a unit of work, how a subquery claims rows that other units then skip, and how
// to insert many rows at once. A Connection is lent for one unit of work (see database.h) or
// belongs to a company's RecordTx; it is never shared between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/company_copy.h"
#include "store/ledger.h"
#include "store/sql/query.h"

namespace rezevo::store::sql {

// A record as a whole-company copy adds it, with the reference fields it is indexed by.
struct RecordRow {
  const CopiedRecord* record = nullptr;
  std::int64_t seq = 0;
  std::optional<std::string> customer_ref, job_ref, worksheet_ref, user_ref;
};

class Connection {
 public:
  virtual ~Connection() = default;

  virtual Query prepare(std::string_view sql) = 0;

  // An ORDER BY term for `expr` by its bytes, whatever the database's own collation.
  virtual std::string binary_order(std::string_view expr) const = 0;
  // An ORDER BY term for `expr` with ASCII letters folded to lower case.
  virtual std::string nocase_order(std::string_view expr) const = 0;
  // Added after a subquery's LIMIT: rows another unit has claimed are skipped, not waited for.
  virtual std::string_view skip_locked() const = 0;
  // The text, or the whole number, at `field` of a synced record's JSON `data` column.
  virtual std::string data_text(std::string_view field) const = 0;
  virtual std::string data_integer(std::string_view field) const = 0;
  // Holds `key` until the unit of work ends, so units of one key run one after the other
  // across every process.
  virtual void lock(std::string_view key) = 0;

  // Inserts ledger rows in order; a row whose id is 0 gets the next one.
  virtual void add_ledger_rows(const std::string& company_id,
                               std::span<const LedgerEntry> rows) = 0;
  // Inserts live records with the seqs given.
  virtual void add_records(const std::string& company_id, std::span<const RecordRow> rows) = 0;
};

}  // namespace rezevo::store::sql
