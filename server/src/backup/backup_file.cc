/*
 * Writes a company's backup as JSON lines through a SealedWriter and reads it back through a
 * SealedReader. The summary line comes first and the items follow. Reading checks every field, and
 * it checks that the items come in order: people, then records, then ledger rows. The counts seen
 * must match the summary, so a truncated file or one with extra items counts as damaged.
 */
#include "backup/backup_file.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "backup/messages.h"
#include "sync/civil_date.h"
#include "sync/entities.h"
#include "sync/json_fields.h"
#include "util/clock.h"

namespace rezevo::backup {
namespace {

using nlohmann::json;

constexpr std::string_view kKind = "orvella-rezevo";
// Page sizes for the keyset reads in write_backup; each bounds how many rows are held at once.
constexpr std::int64_t kRecordPage = 1000;
constexpr std::int64_t kLedgerPage = 2000;

json optional_json(const std::optional<std::string>& v) {
  return v ? json(*v) : json();
}

std::string record_line(const store::CopiedRecord& r) {
  // The fields go out as the text they are stored as, never parsed and written again.
  return R"({"record":{"entity":)" + json(r.entity).dump() + R"(,"uuid":)" + json(r.uuid).dump() +
         R"(,"version":)" + std::to_string(r.version) + R"(,"updated_by":)" +
         json(r.updated_by).dump() + R"(,"updated_at":)" + json(r.updated_at).dump() +
         R"(,"data":)" + r.data_json + "}}";
}

std::string ledger_line(const store::LedgerEntry& e) {
  return json{{"ledger",
               {{"uuid", e.uuid},
                {"customer", e.customer},
                {"job", optional_json(e.job)},
                {"date", e.date},
                {"kind", e.kind},
                {"amount_pence", e.amount_pence},
                {"method", optional_json(e.method)},
                {"details", e.details}}}}
      .dump();
}

// Checked readers of one item's fields: any fault makes the file damaged.
const json& field(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) throw BackupError(msg::kDamaged);
  return *it;
}

std::string text(const json& object, const char* name) {
  const auto& v = field(object, name);
  if (!v.is_string()) throw BackupError(msg::kDamaged);
  return v.get<std::string>();
}

std::optional<std::string> optional_text(const json& object, const char* name) {
  const auto& v = field(object, name);
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) throw BackupError(msg::kDamaged);
  return v.get<std::string>();
}

std::int64_t number(const json& object, const char* name, std::int64_t min, std::int64_t max) {
  // whole_number gives none for anything that is not an integer, and that case fails like an
  // out-of-range value.
  const auto n = sync::whole_number(field(object, name));
  if (!n || *n < min || *n > max) throw BackupError(msg::kDamaged);
  return *n;
}

std::string record_id(const json& object, const char* name) {
  auto id = text(object, name);
  if (!sync::is_record_id(id)) throw BackupError(msg::kDamaged);
  return id;
}

store::Person read_person(const json& p) {
  const auto& active = field(p, "active");
  if (!active.is_boolean()) throw BackupError(msg::kDamaged);
  return {text(p, "id"), text(p, "name"), text(p, "email"), text(p, "role"), active.get<bool>()};
}

store::CopiedRecord read_record(const json& r) {
  store::CopiedRecord out;
  out.entity = text(r, "entity");
  const auto* entity = sync::find_entity(out.entity);
  // Only entities that are pulled may be restored; an unknown name or one that is not pulled makes
  // the file damaged.
  if (!entity || !entity->pulled) throw BackupError(msg::kDamaged);
  out.uuid = record_id(r, "uuid");
  out.version = number(r, "version", 1, std::numeric_limits<std::int64_t>::max());
  out.updated_by = text(r, "updated_by");
  out.updated_at = text(r, "updated_at");
  const auto& data = field(r, "data");
  if (!data.is_object()) throw BackupError(msg::kDamaged);
  // The checked object is written out again as text, the form CopiedRecord carries.
  out.data_json = data.dump();
  return out;
}

store::LedgerEntry read_ledger(const json& e) {
  store::LedgerEntry out;
  out.uuid = record_id(e, "uuid");
  out.customer = record_id(e, "customer");
  out.job = optional_text(e, "job");
  if (out.job && !sync::is_record_id(*out.job)) throw BackupError(msg::kDamaged);
  out.date = text(e, "date");
  if (!sync::parse_date(out.date)) throw BackupError(msg::kDamaged);
  out.kind = text(e, "kind");
  if (out.kind.empty()) throw BackupError(msg::kDamaged);
  // Refunds may be negative, so the range is symmetric around zero.
  out.amount_pence = number(e, "amount_pence", -sync::kMaxPence, sync::kMaxPence);
  out.method = optional_text(e, "method");
  out.details = text(e, "details");
  return out;
}

BackupSummary read_summary(std::string_view line) {
  // With exceptions off, bad JSON yields a discarded value that is not an object, and a missing
  // "backup" key yields null; both fall to kDamaged.
  const json s = json::parse(line, nullptr, false);
  if (!s.is_object() || s.value("backup", json()) != kKind) throw BackupError(msg::kDamaged);
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  return {text(s, "company_id"),
          text(s, "company_name"),
          text(s, "made_at"),
          number(s, "records", 0, kMax),
          number(s, "ledger_rows", 0, kMax),
          number(s, "people", 0, kMax)};
}

}  // namespace

void write_backup(store::Store& store, const std::string& company_id, const std::string& passphrase,
                  const SealedWriter::Sink& sink) {
  const auto people = store.people().list(company_id);
  const auto tx = store.sync_records().read(company_id);
  auto& copy = tx->company_copy();
  SealedWriter out(passphrase, sink);
  out.add_line(json{{"backup", kKind},
                    {"company_id", company_id},
                    {"company_name", store.accounts().company_name(company_id).value_or("")},
                    {"made_at", util::iso8601_utc(util::now_seconds())},
                    {"records", copy.live_records()},
                    {"ledger_rows", copy.ledger_row_count()},
                    {"people", people.size()}}
                   .dump());
  // People are written before the records, the order that BackupReader::item enforces.
  for (const auto& p : people)
    out.add_line(json{{"person",
                       {{"id", p.id},
                        {"name", p.name},
                        {"email", p.email},
                        {"role", p.role},
                        {"active", p.active}}}}
                     .dump());
  // Keyset paging on seq: each page starts after the last seq seen. A short page ends the loop, so
  // exactly 1000 records cost one extra read that comes back empty.
  for (std::int64_t after = 0;;) {
    const auto page = copy.records(after, kRecordPage);
    for (const auto& r : page) out.add_line(record_line(r));
    if (static_cast<std::int64_t>(page.size()) < kRecordPage) break;
    after = page.back().seq;
  }
  // The ledger cursor is the whole last entry, starting from none for the first page.
  for (std::optional<store::LedgerEntry> after;;) {
    const auto page = copy.ledger_rows(after, kLedgerPage);
    for (const auto& e : page) out.add_line(ledger_line(e));
    if (static_cast<std::int64_t>(page.size()) < kLedgerPage) break;
    after = page.back();
  }
  // close() completes the sealed output after the last line.
  out.close();
}

BackupReader::BackupReader(std::string_view text, const std::string& passphrase)
    : sealed_(text, passphrase) {
  // The summary must be a complete line inside the first chunk. An empty file, or a first chunk
  // with no newline, is refused here, before any item is read.
  auto first = sealed_.next_chunk();
  const auto end = first ? first->find('\n') : std::string::npos;
  if (end == std::string::npos) throw BackupError(msg::kDamaged);
  summary_ = read_summary(std::string_view(*first).substr(0, end));
  rest_ = first->substr(end + 1);
}

void BackupReader::read(const BackupVisitor& visitor) {
  // Begins with what the first chunk held after the summary; rest_ is moved out, so a second call
  // finds nothing left.
  for (std::optional<std::string> chunk = std::move(rest_); chunk; chunk = sealed_.next_chunk()) {
    std::string_view lines(*chunk);
    while (!lines.empty()) {
      const auto end = lines.find('\n');
      // Every chunk must end on a newline; a line split across chunks, or a final line without
      // one, is refused.
      if (end == std::string_view::npos) throw BackupError(msg::kDamaged);
      item(lines.substr(0, end), visitor);
      lines.remove_prefix(end + 1);
    }
  }
  // Catches a file cut off between chunks or padded with items: for example, a summary saying 10
  // records with only 9 read fails here.
  if (records_ != summary_.records || ledger_rows_ != summary_.ledger_rows ||
      people_ != summary_.people)
    throw BackupError(msg::kDamaged);
}

void BackupReader::item(std::string_view line, const BackupVisitor& visitor) {
  const json j = json::parse(line, nullptr, false);
  // Each line must be an object with exactly one key, naming the kind of item.
  if (!j.is_object() || j.size() != 1) throw BackupError(msg::kDamaged);
  const auto& kind = j.begin().key();
  const auto& value = j.begin().value();
  if (!value.is_object()) throw BackupError(msg::kDamaged);
  // Items come in their order: people, then records, then ledger rows.
  if (kind == "person" && records_ == 0 && ledger_rows_ == 0) {
    ++people_;
    visitor.person(read_person(value));
  } else if (kind == "record" && ledger_rows_ == 0) {
    ++records_;
    visitor.record(read_record(value));
  } else if (kind == "ledger") {
    ++ledger_rows_;
    visitor.ledger(read_ledger(value));
  } else {
    throw BackupError(msg::kDamaged);
  }
}

}  // namespace rezevo::backup
