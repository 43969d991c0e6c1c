/*
 * Reads a SQLite file from the standalone edition and turns its eight tables and its ledger into
 * sync records and ledger entries, refusing anything unexpected with a BackupError. StandaloneFile
 * opens the file read-only with extensions, triggers and views turned off, then checks the schema.
 * read hands the open database to a Reader. The Reader first collects and de-duplicates every
 * table's ids, then reads the tables in kTables order, mapping listed columns to entity fields and
 * checking references against the collected ids, and reads the ledger last. A deadline for each
 * reading and size limits bound the work.
 */
#include "import/standalone_file.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "backup/messages.h"
#include "backup/sealed_file.h"
#include "sync/civil_date.h"
#include "sync/entities.h"

namespace rezevo::import {
namespace {

using backup::BackupError;
using nlohmann::json;

// How long reading one file may take, the longest value a cell may hold, and the most rows.
constexpr std::int64_t kTimeLimitMs = 120'000;
// Applied as SQLITE_LIMIT_LENGTH, so a longer text or blob makes a step fail with SQLITE_TOOBIG.
constexpr int kMaxValueBytes = 64 << 10;
// Counted over every table's id rows plus the ledger's rows.
constexpr std::int64_t kMaxRows = 3'000'000;
constexpr std::size_t kMaxKindChars = 40;

// One copied cell: the file's column name and the entity field it fills.
struct Column {
  std::string_view column;
  std::string_view field;
};

struct Table {
  std::string_view name;
  std::string_view entity;
  std::span<const Column> columns;
};

constexpr Column kAreas[] = {{"name", "name"}, {"sort_order", "sort_order"}};
constexpr Column kServices[] = {{"name", "name"}, {"is_default", "is_default"}};
constexpr Column kMethods[] = {{"name", "name"}, {"sort_order", "sort_order"}};
constexpr Column kCustomers[] = {
    {"name", "name"}, {"company_name", "company_name"}, {"reference", "reference"}};
constexpr Column kAddresses[] = {{"customer_id", "customer"},
                                 {"house_no", "house_no"},
                                 {"line1", "line1"},
                                 {"line2", "line2"},
                                 {"town", "town"},
                                 {"county", "county"},
                                 {"postcode", "postcode"},
                                 {"is_billing", "is_billing"}};
constexpr Column kContacts[] = {{"customer_id", "customer"}, {"first_name", "first_name"},
                                {"last_name", "last_name"},  {"phone", "phone"},
                                {"mobile", "mobile"},        {"email", "email"},
                                {"is_primary", "is_primary"}};
// The file's area_id fills the job's "round" field, since areas are read as the "round" entity.
constexpr Column kJobs[] = {{"customer_id", "customer"},
                            {"address_id", "address"},
                            {"service_id", "service"},
                            {"area_id", "round"},
                            {"round_order", "round_order"},
                            {"price_pence", "price_pence"},
                            {"frequency_weeks", "frequency_weeks"},
                            {"is_oneoff", "is_oneoff"},
                            {"next_due", "next_due"},
                            {"last_cleaned", "last_cleaned"},
                            {"status", "status"},
                            {"description", "description"}};
constexpr Column kNotes[] = {{"customer_id", "customer"},
                             {"job_id", "job"},
                             {"body", "body"},
                             {"note_date", "note_date"},
                             {"print_on_list", "print_on_list"}};

// In an order where every reference points back to a table already read.
constexpr Table kTables[] = {{"areas", "round", kAreas},
                             {"services", "service", kServices},
                             {"payment_methods", "payment_method", kMethods},
                             {"customers", "customer", kCustomers},
                             {"addresses", "address", kAddresses},
                             {"contacts", "contact", kContacts},
                             {"jobs", "job", kJobs},
                             {"notes", "note", kNotes}};
// Read after every table, since its rows refer to customers, jobs and payment methods.
constexpr std::string_view kLedger = "ledger";

[[noreturn]] void damaged() {
  throw BackupError(backup::msg::kNotBackupOrDamaged);
}

// A steady clock, so changes to the wall clock cannot move the deadline.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Owns one prepared statement. Any failure to prepare, such as a missing table or column, counts
// as a damaged file.
class Query {
 public:
  Query(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) damaged();
    stmt_.reset(raw);
  }
  Query& bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
    sqlite3_bind_text(stmt_.get(), index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  bool step() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // SQLITE_TOOBIG comes from the length limit set on opening. Every other error reads as damage,
    // including the interrupt the progress handler causes at the deadline.
    if (rc == SQLITE_TOOBIG) throw BackupError(backup::msg::kTooLarge);
    damaged();
  }
  sqlite3_stmt* get() const { return stmt_.get(); }

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

std::string quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

// An id cell: text that is a record id, or a whole number.
std::optional<std::string> id_of(sqlite3_stmt* q, int column) {
  // An integer 7 gives "7"; text must pass sync::is_record_id; a float or blob id is damage.
  switch (sqlite3_column_type(q, column)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(q, column));
    case SQLITE_TEXT: {
      std::string id(reinterpret_cast<const char*>(sqlite3_column_text(q, column)),
                     static_cast<std::size_t>(sqlite3_column_bytes(q, column)));
      if (!sync::is_record_id(id)) damaged();
      return id;
    }
    case SQLITE_NULL:
      return std::nullopt;
    default:
      damaged();
  }
}

// A cell as the field's JSON value; none for NULL.
std::optional<json> value_of(sqlite3_stmt* q, int column, const sync::FieldDef& field) {
  const int type = sqlite3_column_type(q, column);
  if (type == SQLITE_NULL) return std::nullopt;
  // Reference fields go through id_of, and the cell is not NULL here, so the id is present.
  if (field.kind == sync::FieldKind::kRef) return json(*id_of(q, column));
  switch (type) {
    case SQLITE_INTEGER: {
      const auto n = sqlite3_column_int64(q, column);
      if (field.kind != sync::FieldKind::kBoolean) return json(n);
      // A boolean must be stored as 0 or 1, so 2 is damage; other integer fields keep any value.
      if (n != 0 && n != 1) damaged();
      return json(n == 1);
    }
    case SQLITE_FLOAT:
      return json(sqlite3_column_double(q, column));
    case SQLITE_TEXT:
      return json(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, column)),
                              static_cast<std::size_t>(sqlite3_column_bytes(q, column))));
    default:
      damaged();
  }
}

// Which column of the row holds each name.
std::map<std::string, int, std::less<>> columns_of(sqlite3_stmt* q) {
  std::map<std::string, int, std::less<>> out;
  // When two result columns share a name, the later index wins.
  for (int i = 0; i < sqlite3_column_count(q); ++i) out[sqlite3_column_name(q, i)] = i;
  return out;
}

using Ids = std::map<std::string, std::set<std::string>, std::less<>>;

class Reader {
 public:
  Reader(sqlite3* db, const StandaloneVisitor& visitor) : db_(db), visitor_(visitor) {}

  StandaloneCounts read() {
    // All ids are gathered before any record is read, so known() can check a reference into any
    // table. The kTables order then hands records to the visitor with parents first.
    for (const auto& t : kTables) collect_ids(t.name, t.entity);
    for (const auto& t : kTables) read_table(t);
    read_ledger();
    counts_.customers = static_cast<std::int64_t>(ids_["customer"].size());
    counts_.jobs = static_cast<std::int64_t>(ids_["job"].size());
    counts_.rounds = static_cast<std::int64_t>(ids_["round"].size());
    return counts_;
  }

 private:
  void count_row() {
    // The count rises before the test, so row 3,000,001 is the first refused.
    if (++counts_.records > kMaxRows) throw BackupError(backup::msg::kTooLarge);
  }

  void collect_ids(std::string_view table, std::string_view entity) {
    Query q(db_, "SELECT id FROM " + quoted(table));
    auto& ids = ids_[std::string(entity)];
    while (q.step()) {
      const auto id = id_of(q.get(), 0);
      // A NULL id, or one repeated within the table, is damage.
      if (!id || !ids.insert(*id).second) damaged();
      count_row();
    }
  }

  bool known(std::string_view entity, const std::string& id) const {
    const auto it = ids_.find(entity);
    return it != ids_.end() && it->second.contains(id);
  }

  void read_table(const Table& t) {
    const auto* entity = sync::find_entity(t.entity);
    Query q(db_, "SELECT * FROM " + quoted(t.name));
    const auto columns = columns_of(q.get());
    while (q.step()) {
      json data = json::object();
      for (const auto& c : t.columns) {
        const auto at = columns.find(c.column);
        // A column that the file lacks leaves the field out of the record rather than failing.
        if (at == columns.end()) continue;
        const auto* field = entity->field(c.field);
        if (auto v = value_of(q.get(), at->second, *field)) data[std::string(c.field)] = *v;
        // A reference naming an id that no table held is damage: a job whose area_id is 9 fails
        // when no area has id 9.
        if (field->kind == sync::FieldKind::kRef && data.contains(c.field) &&
            !known(field->target, data[std::string(c.field)].get<std::string>()))
          damaged();
      }
      // Any result from sync::check_patch that tests true rejects the whole file.
      if (sync::check_patch(*entity, data)) damaged();
      try {
        (void)data.dump();  // text that is not UTF-8 cannot be stored
      } catch (const json::exception&) {
        damaged();
      }
      // collect_ids has already proved that this table has an id column and that no row's id is
      // NULL.
      visitor_.record(std::string(t.entity), *id_of(q.get(), columns.at("id")), std::move(data));
    }
  }

  std::optional<std::string> text_cell(sqlite3_stmt* q,
                                       const std::map<std::string, int, std::less<>>& columns,
                                       std::string_view name) {
    const auto at = columns.find(name);
    // A missing column and a NULL cell both give none; any other non-text type is damage.
    if (at == columns.end() || sqlite3_column_type(q, at->second) == SQLITE_NULL)
      return std::nullopt;
    if (sqlite3_column_type(q, at->second) != SQLITE_TEXT) damaged();
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, at->second)),
                       static_cast<std::size_t>(sqlite3_column_bytes(q, at->second)));
  }

  std::optional<std::string> ref_cell(sqlite3_stmt* q,
                                      const std::map<std::string, int, std::less<>>& columns,
                                      std::string_view name, std::string_view entity) {
    const auto at = columns.find(name);
    // A missing column gives none, and so does a NULL cell, through id_of.
    if (at == columns.end()) return std::nullopt;
    auto id = id_of(q, at->second);
    if (id && !known(entity, *id)) damaged();
    return id;
  }

  void read_ledger() {
    Query q(db_, "SELECT * FROM " + quoted(kLedger));
    const auto columns = columns_of(q.get());
    std::set<std::string> seen;
    while (q.step()) {
      count_row();
      store::LedgerEntry e;
      // Ledger ids are kept apart from the tables' ids, so duplicates are checked within the
      // ledger only.
      const auto id = columns.contains("id") ? id_of(q.get(), columns.at("id")) : std::nullopt;
      if (!id || !seen.insert(*id).second) damaged();
      // Ledger id 12 becomes the uuid "import-12".
      e.uuid = "import-" + *id;
      const auto customer = ref_cell(q.get(), columns, "customer_id", "customer");
      // Every ledger row must name a known customer, while job and method may be absent.
      if (!customer) damaged();
      e.customer = *customer;
      e.job = ref_cell(q.get(), columns, "job_id", "job");
      e.method = ref_cell(q.get(), columns, "payment_method_id", "payment_method");
      e.date = text_cell(q.get(), columns, "entry_date").value_or("");
      e.kind = text_cell(q.get(), columns, "kind").value_or("");
      e.details = text_cell(q.get(), columns, "details").value_or("");
      const auto amount = columns.find("amount_pence");
      // The date must pass sync::parse_date, the kind must have 1 to kMaxKindChars characters, and
      // the amount must be an integer cell.
      if (!sync::parse_date(e.date) || e.kind.empty() || e.kind.size() > kMaxKindChars ||
          amount == columns.end() || sqlite3_column_type(q.get(), amount->second) != SQLITE_INTEGER)
        damaged();
      e.amount_pence = sqlite3_column_int64(q.get(), amount->second);
      if (e.amount_pence < -sync::kMaxPence || e.amount_pence > sync::kMaxPence) damaged();
      // Both texts must dump as JSON, which fails on text that is not UTF-8.
      try {
        (void)json(e.details).dump();
        (void)json(e.kind).dump();
      } catch (const json::exception&) {
        damaged();
      }
      visitor_.ledger(std::move(e));
    }
  }

  sqlite3* db_;
  const StandaloneVisitor& visitor_;
  Ids ids_;
  StandaloneCounts counts_;
};

bool has_sqlite_header(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, 16> head{};
  in.read(head.data(), head.size());
  // A file shorter than 16 bytes fails the read and so the test. The bytes must equal SQLite's
  // header string, its final NUL included.
  return in &&
         std::string_view(head.data(), head.size()) == std::string_view("SQLite format 3\0", 16);
}

}  // namespace

void StandaloneFile::Close::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

StandaloneFile::StandaloneFile(const std::string& path) {
  // Checked before SQLite sees the file, so a file that is not SQLite at all is reported as not a
  // backup rather than as damaged.
  if (!has_sqlite_header(path)) throw BackupError(backup::msg::kNotBackup);
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(("file:" + path + "?immutable=1").c_str(), &raw,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  // Kept even on failure, since SQLite may return a handle that must still be closed.
  db_.reset(raw);
  if (rc != SQLITE_OK) damaged();
  sqlite3* db = db_.get();
  // Extensions, triggers, views and trusted schema are turned off, and defensive mode on, before
  // any statement touches the file's schema.
  for (const int option : {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, SQLITE_DBCONFIG_ENABLE_TRIGGER,
                           SQLITE_DBCONFIG_ENABLE_VIEW, SQLITE_DBCONFIG_TRUSTED_SCHEMA})
    sqlite3_db_config(db, option, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  // With no ATTACH allowed, a statement cannot open another file.
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  deadline_ = now_ms() + kTimeLimitMs;
  // SQLite calls the handler every 1000 virtual machine steps, and the handler stops the statement
  // once deadline_ has passed. It reads the member through its address.
  sqlite3_progress_handler(
      db, 1000,
      [](void* deadline) { return now_ms() > *static_cast<std::int64_t*>(deadline) ? 1 : 0; },
      &deadline_);
  // Only plain tables (and their indexes): no view or trigger, and every table of the layout.
  Query odd(db, "SELECT 1 FROM sqlite_schema WHERE type NOT IN ('table', 'index')");
  // Any schema entry other than a table or an index, such as a view or trigger, is damage.
  if (odd.step()) damaged();
  const auto is_table = [db](std::string_view name) {
    return Query(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1")
        .bind(1, name)
        .step();
  };
  for (const auto& t : kTables)
    if (!is_table(t.name)) throw BackupError(backup::msg::kNotBackup);
  if (!is_table(kLedger)) throw BackupError(backup::msg::kNotBackup);
}

StandaloneCounts StandaloneFile::read(const StandaloneVisitor& visitor) {
  // Restarted for each reading, so every call to read gets its own 120 seconds.
  deadline_ = now_ms() + kTimeLimitMs;
  return Reader(db_.get(), visitor).read();
}

}  // namespace rezevo::import
