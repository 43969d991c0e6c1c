/*
 * Checks and reads an open export archive. The ExportReader constructor accepts the zip only if
 * its manifest is a JSON object with the expected export name and a positive integer format no
 * newer than kFormat. read builds a Reader, which goes through the record files in record_files
 * order and then the ledger. For each file, each_row unpacks the member into a CsvReader, FileRows
 * checks the header and maps the cells by name, and every value is checked before a record or
 * ledger entry reaches the visitor. ids_ keeps the ids read per entity, so later references can be
 * checked against them, and unpacked_ carries the unpacked total across files.
 */
#include "export/export_reader.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "backup/sealed_file.h"
#include "export/csv.h"
#include "export/layout.h"
#include "export/messages.h"
#include "sync/civil_date.h"
#include "util/text.h"

namespace rezevo::open_export {
namespace {

using backup::BackupError;
using nlohmann::json;

// The manifest is read whole into memory, so it has a small limit of its own.
constexpr std::size_t kMaxManifestBytes = 64u << 10;
constexpr std::size_t kMaxKindChars = 40;
constexpr std::size_t kMaxMetaChars = 64;

// Fills the message's named holes (file, row, column) and throws; it never returns.
[[noreturn]] void refuse(
    const char* sentence,
    std::initializer_list<std::pair<std::string_view, std::string_view>> holes = {}) {
  throw BackupError(util::fill_holes(sentence, holes).c_str());
}

import::ZipArchive open_archive(std::string_view zip){if (!import::looks_like_zip(zip))
                                                          refuse(msg::kNotExport);
// A ZipError while opening becomes the damaged message; bytes that do not look like a zip were
// refused above as not an export.
try {
  return import::ZipArchive(zip);
} catch (const import::ZipError&) {
  refuse(msg::kDamaged);
}
}  // namespace

using Ids = std::map<std::string, std::set<std::string>, std::less<>>;

// One file's rows, each with its cells by column name; checks the header and the cell count.
class FileRows {
 public:
  FileRows(std::string_view file, std::vector<std::string> columns)
      : file_(file), columns_(std::move(columns)) {}

  const std::string& file() const { return file_; }

  // Maps the header's names to the expected columns (in any order, each once, no other).
  void header(const std::vector<Cell>& cells) {
    // A name that is not expected, or is given twice, is refused at once; the size check after the
    // loop then catches a missing one.
    std::set<std::string> seen;
    for (const auto& c : cells) {
      const auto name = std::string(unescaped_text(c.text));
      if (std::find(columns_.begin(), columns_.end(), name) == columns_.end() ||
          !seen.insert(name).second)
        refuse(msg::kBadColumns, {{"file", file_}});
      // at_ keeps the header's order, so at_[i] names the i-th cell of every later row and columns
      // may come in any order.
      at_.push_back(name);
    }
    if (seen.size() != columns_.size()) refuse(msg::kBadColumns, {{"file", file_}});
  }

  // The row's cells by column name.
  std::map<std::string, const Cell*, std::less<>> cells(const std::vector<Cell>& cells,
                                                        std::int64_t row) const {
    // Every row must have exactly as many cells as the header.
    if (cells.size() != at_.size())
      refuse(msg::kBadCsv, {{"file", file_}, {"row", std::to_string(row)}});
    std::map<std::string, const Cell*, std::less<>> out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (!util::is_storable_text(cells[i].text)) bad_value(row, at_[i]);
      // The map holds pointers into the caller's cells, so it must not outlive that row.
      out[at_[i]] = &cells[i];
    }
    return out;
  }

  [[noreturn]] void bad_value(std::int64_t row, std::string_view column) const {
    refuse(msg::kBadValue, {{"file", file_}, {"row", std::to_string(row)}, {"column", column}});
  }
  [[noreturn]] void unknown_row(std::int64_t row, std::string_view column) const {
    refuse(msg::kUnknownRow, {{"file", file_}, {"row", std::to_string(row)}, {"column", column}});
  }

 private:
  std::string file_;
  std::vector<std::string> columns_;
  std::vector<std::string> at_;
};

class Reader {
 public:
  Reader(const import::ZipArchive& archive, const ExportVisitor& visitor)
      : archive_(archive), visitor_(visitor) {}

  ExportCounts read() {
    for (const auto& file : record_files()) read_records(file);
    read_ledger();
    counts_.customers = static_cast<std::int64_t>(ids_["customer"].size());
    counts_.jobs = static_cast<std::int64_t>(ids_["job"].size());
    counts_.rounds = static_cast<std::int64_t>(ids_["round"].size());
    return counts_;
  }

 private:
  // Hands each row of the file (after its header) to `row`.
  void each_row(FileRows& rows,
                const std::function<void(const std::vector<Cell>&, std::int64_t)>& row) {
    const auto* member = archive_.find(rows.file());
    // A missing member refuses the whole archive.
    if (!member) refuse(msg::kMissingFile, {{"file", rows.file()}});
    CsvReader csv([&](const std::vector<Cell>& cells, std::int64_t number) {
      // Row 1 is the header; blank lines never arrive, as CsvReader drops them.
      if (number == 1) {
        rows.header(cells);
        return;
      }
      // counts_.records is shared by all files, so kMaxRows limits the archive's total, not each
      // file's.
      if (++counts_.records > kMaxRows) refuse(msg::kTooLarge);
      row(cells, number);
    });
    try {
      // The limit given is what remains of kMaxUnpacked, so all members together stay within it:
      // with 500 MiB already unpacked, this member may give only 12 MiB.
      archive_.unpack(*member, kMaxUnpacked - unpacked_, [&](std::string_view bytes) {
        unpacked_ += bytes.size();
        csv.feed(bytes);
      });
      csv.finish();
    } catch (const import::ZipError& e) {
      refuse(e.reason() == import::ZipError::Reason::kTooLarge ? msg::kTooLarge : msg::kDamaged);
    } catch (const CsvReader::CsvError& e) {
      // A cell or row beyond CsvReader's limits is reported as too large rather than as bad CSV.
      if (e.fault == CsvReader::Fault::kTooLong) refuse(msg::kTooLarge);
      refuse(msg::kBadCsv, {{"file", rows.file()}, {"row", std::to_string(e.row)}});
    }
  }

  std::string record_id(const FileRows& rows, const Cell& cell, std::int64_t row,
                        std::string_view column) const {
    // The cell is text, so its guard apostrophe is dropped before the id's shape is checked.
    auto id = std::string(unescaped_text(cell.text));
    if (!sync::is_record_id(id)) rows.bad_value(row, column);
    return id;
  }

  std::optional<std::string> ref(const FileRows& rows, const Cell& cell, std::int64_t row,
                                 std::string_view column, std::string_view entity) const {
    // Only an unquoted empty cell is absent; a quoted empty one is taken as present and checked as
    // an id.
    if (cell.text.empty() && !cell.quoted) return std::nullopt;
    auto id = record_id(rows, cell, row, column);
    const auto it = ids_.find(entity);
    // ids_ holds only ids from files already read, so a reference must name a row read before it.
    if (it == ids_.end() || !it->second.contains(id)) rows.unknown_row(row, column);
    return id;
  }

  // A field of the server's own: checked for its shape only, as devices never send it.
  static bool server_field_valid(std::string_view name, const json& v) {
    if (!v.is_string()) return false;
    const auto& text = v.get_ref<const std::string&>();
    // prev_due must parse as a date; every other server field must have a record id's shape.
    if (name == "prev_due") return sync::parse_date(text).has_value();
    return sync::is_record_id(text);
  }

  json record_data(const sync::EntityDef& entity, const FileRows& rows,
                   const std::map<std::string, const Cell*, std::less<>>& cells,
                   std::int64_t row) const {
    // An open entity keeps its data as one JSON object in the data column; a set check_patch
    // result refuses it.
    if (entity.open) {
      const auto& text = cells.at("data")->text;
      // Parsing with exceptions off gives a discarded value for bad JSON, which is_object rejects.
      auto data = json::parse(unescaped_text(text), nullptr, false);
      if (!data.is_object() || sync::check_patch(entity, data)) rows.bad_value(row, "data");
      return data;
    }
    json data = json::object();
    for (const auto& f : entity.fields) {
      const auto column = column_name(f);
      const auto& cell = *cells.at(column);
      // A reference skips field_value: an absent one leaves the field out, and a present one must
      // name a row of f.target.
      if (f.kind == sync::FieldKind::kRef) {
        if (const auto id = ref(rows, cell, row, column, f.target)) data[std::string(f.name)] = *id;
        continue;
      }
      auto decoded = field_value(f, cell);
      if (!decoded.valid) rows.bad_value(row, column);
      // A valid but empty value leaves the field out of data.
      if (!decoded.value) continue;
      const bool valid = f.kind == sync::FieldKind::kServer
                             ? server_field_valid(f.name, *decoded.value)
                             : !sync::check_patch(entity, json{{f.name, *decoded.value}});
      if (!valid) rows.bad_value(row, column);
      data[std::string(f.name)] = std::move(*decoded.value);
    }
    return data;
  }

  // Whether the record names a person of the importing company wherever it names one.
  bool people_known(const sync::EntityDef& entity, const json& data) const {
    for (const auto& f : entity.fields) {
      if (f.kind != sync::FieldKind::kUser) continue;
      const auto it = data.find(f.name);
      // Only kUser fields are looked at, and a missing one is accepted.
      if (it != data.end() && !visitor_.person_known(it->get<std::string>())) return false;
    }
    return true;
  }

  void read_records(const RecordFile& file) {
    const auto& entity = *sync::find_entity(file.entity);
    FileRows rows(file.file, record_columns(entity));
    auto& ids = ids_[std::string(file.entity)];
    each_row(rows, [&](const std::vector<Cell>& line, std::int64_t row) {
      const auto cells = rows.cells(line, row);
      store::CopiedRecord r;
      r.entity = std::string(file.entity);
      r.uuid = record_id(rows, *cells.at("id"), row, "id");
      // Ids must be unique within a file, and this set is what later references are checked
      // against.
      if (!ids.insert(r.uuid).second)
        refuse(msg::kDuplicate, {{"file", file.file}, {"row", std::to_string(row)}});
      const auto version =
          field_value({"version", sync::FieldKind::kInteger}, *cells.at("version"));
      // version must be an integer of at least 1.
      if (!version.value || version.value->get<std::int64_t>() < 1) rows.bad_value(row, "version");
      r.version = version.value->get<std::int64_t>();
      r.updated_by = std::string(unescaped_text(cells.at("updated_by")->text));
      r.updated_at = std::string(unescaped_text(cells.at("updated_at")->text));
      // These two are limited only in length, counted in characters rather than bytes.
      if (util::char_count(r.updated_by) > kMaxMetaChars) rows.bad_value(row, "updated_by");
      if (util::char_count(r.updated_at) > kMaxMetaChars) rows.bad_value(row, "updated_at");
      const auto data = record_data(entity, rows, cells, row);
      // A record naming an unknown person is skipped, not refused; its id is already in ids, so
      // later references to it still pass.
      if (!people_known(entity, data)) return;
      r.data_json = data.dump();
      visitor_.record(std::move(r));
    });
  }

  void read_ledger() {
    FileRows rows(kLedgerFile, {std::begin(kLedgerColumns), std::end(kLedgerColumns)});
    std::set<std::string> seen;
    each_row(rows, [&](const std::vector<Cell>& line, std::int64_t row) {
      const auto cells = rows.cells(line, row);
      store::LedgerEntry e;
      e.uuid = record_id(rows, *cells.at("id"), row, "id");
      // Ledger ids are checked for duplicates in a set of their own, apart from record ids.
      if (!seen.insert(e.uuid).second)
        refuse(msg::kDuplicate, {{"file", kLedgerFile}, {"row", std::to_string(row)}});
      const auto customer = ref(rows, *cells.at("customer"), row, "customer", "customer");
      // ref accepts an absent cell, so the required customer is checked here.
      if (!customer) rows.bad_value(row, "customer");
      e.customer = *customer;
      e.job = ref(rows, *cells.at("job"), row, "job", "job");
      e.method = ref(rows, *cells.at("method"), row, "method", "payment_method");
      // date is a plain cell, so no apostrophe is dropped before it is parsed.
      e.date = cells.at("date")->text;
      if (!sync::parse_date(e.date)) rows.bad_value(row, "date");
      e.kind = std::string(unescaped_text(cells.at("kind")->text));
      // kind must be non-empty and at most kMaxKindChars characters.
      if (e.kind.empty() || util::char_count(e.kind) > kMaxKindChars) rows.bad_value(row, "kind");
      const auto amount = parse_amount(cells.at("amount")->text);
      // parse_amount gives nothing for a value it cannot read.
      if (!amount) rows.bad_value(row, "amount");
      e.amount_pence = *amount;
      e.details = std::string(unescaped_text(cells.at("details")->text));
      visitor_.ledger(std::move(e));
    });
  }

  const import::ZipArchive& archive_;
  const ExportVisitor& visitor_;
  Ids ids_;
  ExportCounts counts_;
  std::size_t unpacked_ = 0;
};

}  // namespace rezevo::open_export

ExportReader::ExportReader(std::string_view zip) : archive_(open_archive(zip)) {
  const auto* manifest = archive_.find(kManifest);
  if (!manifest) refuse(msg::kNotExport);
  std::string text;
  try {
    // Any zip error here, including going past kMaxManifestBytes, is reported as damage.
    archive_.unpack(*manifest, kMaxManifestBytes, [&](std::string_view bytes) { text += bytes; });
  } catch (const import::ZipError&) {
    refuse(msg::kDamaged);
  }
  const auto m = json::parse(text, nullptr, false);
  // value with a null default makes a missing key fail the same way as a wrong one.
  if (!m.is_object() || m.value("export", json()) != "orvella-rezevo") refuse(msg::kNotExport);
  const auto format = m.value("format", json());
  if (!format.is_number_integer() || format.get<std::int64_t>() < 1) refuse(msg::kNotExport);
  // A format newer than this server's gets its own message, distinct from not being an export.
  if (format.get<std::int64_t>() > kFormat) refuse(msg::kNewerExport);
}

ExportCounts ExportReader::read(const ExportVisitor& visitor) const {
  // Each call builds a fresh Reader, so ids and counts start empty and the same archive can be
  // read twice.
  return Reader(archive_, visitor).read();
}

}  // namespace rezevo::open_export
