// The layout of the open export: which file holds which kind of record, its columns, and how a
// field's value becomes a cell and back. docs/open-export.md describes it for people.
//
// A record's file has the columns id, version, updated_by, updated_at and then one column per
// field of the record (an amount's column drops the "_pence" of its field's name and holds a
// decimal number); the records of an open kind (tax codes, accounts, sign-offs) keep their
// fields as one JSON object in a `data` column.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/csv.h"
#include "sync/entities.h"

namespace rezevo::open_export {

inline constexpr int kFormat = 1;
inline constexpr std::string_view kManifest = "orvella-rezevo-export.json";
inline constexpr std::string_view kReadme = "README.txt";
inline constexpr std::string_view kLedgerFile = "ledger.csv";
inline constexpr std::string_view kPeopleFile = "people.csv";

struct RecordFile {
  std::string_view file;
  std::string_view entity;
  std::string_view about;
};

// In an order where every reference points back to a file before it.
std::span<const RecordFile> record_files();
const RecordFile* file_of(std::string_view entity);

// The columns every record file starts with.
inline constexpr std::string_view kMetaColumns[] = {"id", "version", "updated_by", "updated_at"};
std::vector<std::string> record_columns(const sync::EntityDef& entity);
std::string column_name(const sync::FieldDef& field);

inline constexpr std::string_view kLedgerColumns[] = {"id",   "customer", "job",    "date",
                                                      "kind", "amount",   "method", "details"};
inline constexpr std::string_view kPeopleColumns[] = {"id", "name", "email", "role", "active"};

// Money in pence as a decimal number with two places ("-12.50"), and back; none when the text
// is not one or is beyond what a record may hold.
std::string amount_text(std::int64_t pence);
std::optional<std::int64_t> parse_amount(std::string_view text);

// A field's value as the row's next cell (escaped and quoted as needed).
void add_field_cell(CsvRows& row, const sync::FieldDef& field, const nlohmann::json& value);
// A cell as the field's value: none for an absent value, a fault when it cannot be one.
struct Decoded {
  bool valid = true;
  std::optional<nlohmann::json> value;
};
Decoded field_value(const sync::FieldDef& field, const Cell& cell);

// What a column holds, in a sentence of the README.
std::string describe(const sync::FieldDef& field);

}  // namespace rezevo::open_export
