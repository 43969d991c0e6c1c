// The synced records of every company: JSON documents keyed by company, entity and id, each
// with a version (one more at every change) and a place in the company's change sequence
// (strictly increasing with every change, deletions included). A deleted record stays as a
// tombstone so that a pull can report it. Alongside: the answer given to each pushed op_id, so
// a repeated op changes nothing, and the company's data epoch.
//
// Writes happen inside a RecordTx: one transaction over one company, with checkpoints so that
// one refused change can be undone without losing the others. Every method is scoped by the
// company the transaction was opened for.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/company_copy.h"
#include "store/ledger.h"
#include "store/notices.h"
#include "store/report_reads.h"

namespace rezevo::store {

struct SyncRecord {
  std::string entity;
  std::string uuid;
  std::int64_t version = 0;
  std::int64_t seq = 0;
  nlohmann::json data;  // null for a tombstone
  bool deleted = false;
  std::string updated_by;
  std::string updated_at;  // ISO 8601 UTC
};

struct RecordKey {
  std::string entity;
  std::string uuid;
};

// The record fields that are indexed for lookups: `customer`, `job`, `worksheet`, `user`.
enum class RefField { customer, job, worksheet, user };

struct Member {
  std::string role;  // "admin" or "worker"
  bool active = false;
  std::string name;
};

// A change as a pull sends it. Its fields stay the stored JSON text: a page goes straight back
// out as text, and parsing its documents only to write them again would be most of its cost.
struct PulledRecord {
  std::string entity;
  std::string uuid;
  std::int64_t version = 0;
  std::int64_t seq = 0;
  std::string data_json;  // "null" for a tombstone
  bool deleted = false;
  std::string updated_by;
  std::string updated_at;
};

struct PullPage {
  std::vector<PulledRecord> changes;
  std::int64_t next_since = 0;
  bool more = false;
};

// Which changes a pull asks for: those after `since`, at most `limit`. A tombstone goes out only
// when the device may hold its record: the record existed at `held_at` (where the device's
// round began), or it was deleted after `walk_from` (the company's last seq when the round's
// first page was answered), as the round itself may have delivered it.
struct PullWindow {
  std::int64_t since = 0;
  std::int64_t limit = 0;
  std::int64_t held_at = 0;
  std::int64_t walk_from = 0;
};

// What one worker may see: the worksheets they hold and what hangs off them.
struct Visibility {
  std::string user_id;
  std::vector<std::string> worksheets;
  std::vector<std::string> jobs;
  std::vector<std::string> customers;
};

class RecordTx {
 public:
  virtual ~RecordTx() = default;

  // The record, tombstones included; none when it never existed.
  virtual std::optional<SyncRecord> get(const std::string& entity, const std::string& uuid) = 0;
  // The live records of `entity` whose field `field` is `value`.
  virtual std::vector<SyncRecord> find(const std::string& entity, RefField field,
                                       const std::string& value) = 0;
  // The live events done on a worksheet that no sign-off has taken yet.
  virtual std::vector<SyncRecord> unsigned_events(const std::string& worksheet_id) = 0;
  // Stores the record's fields: a new version and the next seq.
  virtual SyncRecord put(const std::string& entity, const std::string& uuid,
                         const nlohmann::json& data, const std::string& by) = 0;
  // Turns a live record into a tombstone: a new version and the next seq.
  virtual SyncRecord erase(const std::string& entity, const std::string& uuid,
                           const std::string& by) = 0;

  // Whether a live record of `entity` has `field` (a plain field name) equal to `value`.
  virtual bool any_with(const std::string& entity, const std::string& field,
                        const std::string& value) = 0;

  // The company's carried-over ledger, inside this same transaction.
  virtual LedgerTx& ledger() = 0;

  // The reads behind the reports, inside this same transaction.
  virtual ReportReads& reports() = 0;

  // Whole-company reads and writes (backups, restores, imports), inside this same transaction.
  virtual CompanyCopy& company_copy() = 0;

  // The company's customer notices and the mail they queue, inside this same transaction.
  virtual NoticeTx& notices() = 0;

  // A person of the company, or none.
  virtual std::optional<Member> member(const std::string& user_id) = 0;

  // A hint that changes nothing else: the earlier answers and the records a batch of changes is
  // about to ask for, so that a store whose every read is a round trip can read them at once.
  virtual void read_ahead(const std::vector<std::string>& /*op_ids*/,
                          const std::vector<RecordKey>& /*keys*/) {}

  virtual std::optional<nlohmann::json> op_answer(const std::string& op_id) = 0;
  virtual void keep_op_answer(const std::string& op_id, const nlohmann::json& answer) = 0;

  // Checkpoints nest like a stack: undo() rolls back to the newest one, keep() forgets it.
  virtual void checkpoint() = 0;
  virtual void undo() = 0;
  virtual void keep() = 0;

  virtual void commit() = 0;

  // The company's data epoch and the seq of its latest change.
  virtual std::int64_t epoch() = 0;
  virtual std::int64_t last_seq() = 0;

  // The changes of the named entities in the window, in seq order.
  virtual PullPage changes(const PullWindow& window, const std::vector<std::string>& entities) = 0;
  // The same, limited to what one worker may see.
  virtual PullPage visible_changes(const PullWindow& window, const Visibility& visibility) = 0;
};

class SyncRecordStore {
 public:
  virtual ~SyncRecordStore() = default;

  // Opens a write transaction over one company's records.
  virtual std::unique_ptr<RecordTx> write(const std::string& company_id) = 0;

  // A read-only view of one company's records, consistent until it ends; its writing methods
  // throw StoreError.
  virtual std::unique_ptr<RecordTx> read(const std::string& company_id) = 0;

  // A new data epoch for the company: every device drops its copy at its next pull.
  virtual void new_epoch(const std::string& company_id) = 0;
};

}  // namespace rezevo::store
