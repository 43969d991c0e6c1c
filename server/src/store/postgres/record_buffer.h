// The record reads and writes of one transaction on PostgreSQL, held on this side until a
// statement needs them in the database.
//
// A write transaction holds its company's lock from its first statement to its commit, and
// every round trip to the database server is paid inside that time. Sent one by one, a push of
// 20 changes costs about six round trips a change; through this buffer it reads its earlier
// answers and its records in one statement each, and writes its records and its answers in one
// statement each.
//
// A record read once is remembered, and a write updates what is remembered, so a change sees
// the writes before it. Writes reach the database in one statement when a query that cannot be
// answered here needs them (flush) and at the end (finish). A checkpoint costs nothing until
// writes must reach the database inside it: only then is its savepoint set, in the place the
// checkpoint was taken, and undo() rolls the database back to it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/postgres/connection.h"
#include "store/postgres/recent_changes.h"
#include "store/sync_records.h"

namespace rezevo::store::postgres {

class RecordBuffer {
 public:
  RecordBuffer(Connection& db, std::string company_id) : db_(db), company_(std::move(company_id)) {}

  // The company's latest seq, as read under its lock or in the snapshot.
  void start_after(std::int64_t last_seq) { seq_ = last_seq; }

  // Reads the answers and records not yet known in one round trip, which also runs `before`
  // first.
  void read_ahead(const std::vector<std::string>& op_ids, const std::vector<RecordKey>& keys,
                  const std::vector<Statement*>& before = {});
  // Drops what was read; only before the first write.
  void forget();

  std::optional<SyncRecord> get(const std::string& entity, const std::string& uuid);
  // Stores the record's fields (a tombstone when `data` is null) with a new version and the
  // next seq.
  SyncRecord write(const std::string& entity, const std::string& uuid, const nlohmann::json* data,
                   const std::string& by);

  std::optional<nlohmann::json> op_answer(const std::string& op_id);
  void keep_op_answer(const std::string& op_id, const nlohmann::json& answer);

  void checkpoint();
  void undo();
  void keep();

  // Sends the writes held so far, setting the savepoints of open checkpoints on the way.
  void flush();
  // The statements that send everything still held: the writes, then the answers. The caller
  // runs them, so that they can share a round trip with the commit.
  std::vector<Statement> finish();

  // The company's latest seq, this transaction's writes included.
  std::int64_t last_seq() const { return seq_; }

  // Every record this transaction wrote, as its last write left it, in seq order.
  std::vector<RecentChange> written() const;

 private:
  using Key = std::pair<std::string, std::string>;  // entity, uuid
  using Refs = std::array<std::optional<std::string>, 4>;
  struct Row {
    SyncRecord record;
    Refs refs;  // the indexed fields; a tombstone keeps those of the record it was
    std::int64_t first_seq = 0;
  };
  using Known = std::optional<Row>;  // none: no such record, not even a tombstone
  struct Write {
    Key key;
    Known before;  // what undo() puts back
    Row after;
  };
  struct Mark {
    std::size_t writes;
    std::size_t answers;
    std::int64_t seq;
    bool savepoint;
  };

  const Known& known(const Key& key);
  // One row per record written in writes_[begin, end), as its last write there left it.
  std::map<Key, const Row*> last_rows(std::size_t begin, std::size_t end) const;
  void read(const std::vector<std::string>& op_ids, const std::vector<Key>& keys,
            const std::vector<Statement*>& before);
  void flush_marks();
  void send_writes(std::size_t end);
  Statement writes_statement(std::size_t end);

  Connection& db_;
  std::string company_;
  std::int64_t seq_ = 0;
  std::map<Key, Known> known_;  // as this transaction sees them, its own writes included
  std::vector<Write> writes_;   // in order; the first `sent_` are in the database
  std::size_t sent_ = 0;
  std::vector<Mark> marks_;
  std::unordered_map<std::string, std::optional<std::string>> stored_answers_;
  std::vector<std::pair<std::string, std::string>> new_answers_;  // op_id, answer
  std::unordered_map<std::string, std::size_t> new_answer_at_;
};

}  // namespace rezevo::store::postgres
