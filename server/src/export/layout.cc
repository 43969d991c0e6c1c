/*
 * Maps each kind of synced record to its CSV file, and turns field values into cells and back.
 * record_files gives the fixed file table and file_of finds one entry by entity name.
 * record_columns builds a file's header: the meta columns, then either one column per field or a
 * lone data column for open entities. add_field_cell and field_value mirror each other for each
 * field kind: amounts in pence travel as two-place decimals through amount_text and parse_amount,
 * weekday lists as space-separated numbers, and booleans as true or false. describe words each
 * kind for the README.
 */
#include "export/layout.h"

#include <array>
#include <charconv>

#include "sync/civil_date.h"
#include "sync/json_fields.h"

namespace rezevo::open_export {
namespace {

using nlohmann::json;
using K = sync::FieldKind;

// An integer field whose name ends in this holds pence; column_name strips the suffix, so
// price_pence becomes the column price.
constexpr std::string_view kPenceSuffix = "_pence";

// The array's size must equal the entries listed. The second member of each entry is the entity
// name that file_of and readme_text look up, and the table order is the order record_files
// promises.
constexpr std::array<RecordFile, 17> kFiles = {{
    {"areas.csv", "round", "Areas (rounds) that jobs belong to."},
    {"services.csv", "service", "The services a job can be for."},
    {"payment_methods.csv", "payment_method", "The ways a payment can be made."},
    {"tax_codes.csv", "tax_code", "Tax codes, kept as they were written (data is JSON)."},
    {"accounts.csv", "account", "The company's settings records (data is JSON)."},
    {"customers.csv", "customer", "Customers."},
    {"addresses.csv", "address", "Customers' addresses."},
    {"contacts.csv", "contact", "Customers' contacts: names, phones, e-mail."},
    {"jobs.csv", "job",
     "Jobs: what is done for a customer, where, how often, for what price, and when next."},
    {"notes.csv", "note", "Notes on customers and jobs."},
    {"worksheets.csv", "worksheet", "Worksheets (the day's lists of work)."},
    {"worksheet_items.csv", "worksheet_item", "Which job stands where on which worksheet."},
    {"worksheet_people.csv", "worksheet_user", "Which person works which worksheet."},
    {"staff_permissions.csv", "worker_perm", "What each staff member may do."},
    {"hand_ins.csv", "handin", "Worksheets handed in, by date."},
    {"events.csv", "event",
     "Visits and money since the company started here: kind complete (a visit done), skip (not "
     "done), payment (money received, below zero) or adjustment (a change to what is owed)."},
    {"sign_offs.csv", "signoff", "Days signed off by the office (data is JSON)."},
}};

bool is_amount(const sync::FieldDef& f) {
  return f.kind == K::kInteger && f.name.ends_with(kPenceSuffix);
}

// Parses a whole decimal number that must use all of the text. Empty text, a leading plus,
// trailing characters or a value outside int64 give none; "12" gives 12, while "12a" and "+3" give
// none.
std::optional<std::int64_t> whole(std::string_view text) {
  std::int64_t n = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  if (ec != std::errc() || ptr != end || text.empty() || text.front() == '+') return std::nullopt;
  return n;
}

// Joins the array's JSON forms with single spaces, so [1,3,5] gives "1 3 5" and an empty array
// gives an empty string.
std::string weekdays_text(const json& days) {
  std::string out;
  for (const auto& d : days) {
    if (!out.empty()) out += ' ';
    out += d.dump();
  }
  return out;
}

// Splits on single spaces and parses each piece with whole. A leading space or two spaces in a row
// make an empty piece and give none, while one trailing space is dropped. Empty text gives an
// empty array.
std::optional<json> parse_weekdays(std::string_view text) {
  json days = json::array();
  while (!text.empty()) {
    const auto space = text.find(' ');
    const auto day = whole(text.substr(0, space));
    if (!day) return std::nullopt;
    days.push_back(*day);
    // npos means the piece just read was the last one.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  }
  return days;
}

}  // namespace

std::span<const RecordFile> record_files() {
  return kFiles;
}

// Linear search of the table; returns nullptr when no file holds the entity.
const RecordFile* file_of(std::string_view entity) {
  for (const auto& f : kFiles)
    if (f.entity == entity) return &f;
  return nullptr;
}

std::string column_name(const sync::FieldDef& field) {
  if (is_amount(field))
    return std::string(field.name.substr(0, field.name.size() - kPenceSuffix.size()));
  return std::string(field.name);
}

// The order here, the meta columns and then the entity's fields in their own order, is the order
// of each row's cells.
std::vector<std::string> record_columns(const sync::EntityDef& entity) {
  std::vector<std::string> out(std::begin(kMetaColumns), std::end(kMetaColumns));
  if (entity.open) {
    out.emplace_back("data");
    return out;
  }
  for (const auto& f : entity.fields) out.push_back(column_name(f));
  return out;
}

// Traced example: -1250 gives magnitude 1250, units 12 and cents 50, so the text is "-12.50"; 7
// gives "0.07", where ".0" pads a single-digit cent count.
std::string amount_text(std::int64_t pence) {
  // Unsigned, so even the lowest int64 has a magnitude.
  const auto raw = static_cast<std::uint64_t>(pence);
  const std::uint64_t magnitude = pence < 0 ? ~raw + 1 : raw;
  const auto units = magnitude / 100;
  const auto cents = static_cast<int>(magnitude % 100);
  return (pence < 0 ? "-" : "") + std::to_string(units) + (cents < 10 ? ".0" : ".") +
         std::to_string(cents);
}

// Takes an optional minus, up to 13 unit digits, and an optional dot followed by one or two
// digits. One digit counts tens of pence, so "3.5" gives 350 and "3.05" gives 305. "3" gives 300,
// while "3." and ".5" give none.
std::optional<std::int64_t> parse_amount(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const auto dot = text.find('.');
  const auto units_text = text.substr(0, dot);
  auto cents_text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // Thirteen digits keep units * 100 within int64 before the kMaxPence check. A second minus, as
  // in "--1", is refused here because whole would accept it.
  if (units_text.empty() || units_text.size() > 13 || units_text.front() == '-' ||
      (dot != std::string_view::npos && (cents_text.empty() || cents_text.size() > 2)))
    return std::nullopt;
  const auto units = whole(units_text);
  const auto cents = cents_text.empty() ? std::optional<std::int64_t>(0) : whole(cents_text);
  // Without this check a minus after the dot, as in "1.-5", would pass whole.
  if (!units || !cents || cents_text.starts_with('-')) return std::nullopt;
  const auto pence = *units * 100 + *cents * (cents_text.size() == 1 ? 10 : 1);
  // The cap applies to the magnitude, so negative amounts get the same bound.
  if (pence > sync::kMaxPence) return std::nullopt;
  return negative ? -pence : pence;
}

// Writes one cell whose form depends on the field kind. Numbers and non-string values go out as
// JSON text, booleans as true or false, and dates as written. Free text takes the row.text path,
// and every other kind takes plain.
void add_field_cell(CsvRows& row, const sync::FieldDef& field, const json& value) {
  switch (field.kind) {
    case K::kInteger:
      if (is_amount(field)) return row.plain(amount_text(value.get<std::int64_t>()));
      return row.plain(value.dump());
    case K::kNumber:
      return row.plain(value.dump());
    case K::kBoolean:
      return row.plain(value.get<bool>() ? "true" : "false");
    case K::kDate:
    case K::kDateTime:
      return row.plain(value.get_ref<const std::string&>());
    case K::kWeekdays:
      return row.plain(weekdays_text(value));
    // Covers the kinds not listed above (text, choice, reference, user, server): a string is
    // written as it is, anything else as its JSON dump.
    default:
      return row.text(value.is_string() ? value.get_ref<const std::string&>() : value.dump());
  }
}

// An empty unquoted cell means the value is not set, giving valid with no value. A quoted empty
// cell is an empty string for the text kinds. A cell that cannot become the field's value gives
// valid false.
Decoded field_value(const sync::FieldDef& field, const Cell& cell) {
  if (cell.text.empty() && !cell.quoted) return {};
  const auto invalid = Decoded{false, std::nullopt};
  const std::string_view text = cell.text;
  switch (field.kind) {
    case K::kInteger: {
      const auto n = is_amount(field) ? parse_amount(text) : whole(text);
      if (!n) return invalid;
      return {true, json(*n)};
    }
    case K::kNumber: {
      // Parsed without exceptions. A failed parse gives a discarded value, which is_number
      // rejects, just as it rejects any non-number JSON such as a string.
      const auto n = json::parse(text, nullptr, false);
      if (!n.is_number()) return invalid;
      return {true, n};
    }
    case K::kBoolean:
      if (text == "true") return {true, json(true)};
      if (text == "false") return {true, json(false)};
      return invalid;
    case K::kDate:
    case K::kDateTime:
      return {true, json(std::string(text))};
    case K::kWeekdays: {
      auto days = parse_weekdays(text);
      if (!days) return invalid;
      return {true, std::move(*days)};
    }
    default:
      // The text goes through unescaped_text, the reading counterpart of the row.text used when
      // writing.
      return {true, json(std::string(unescaped_text(text)))};
  }
}

// Gives one README phrase per field kind. A reference names its target's CSV file when that entity
// has one, and otherwise the entity name. The final empty return is reached only for a kind the
// switch does not list.
std::string describe(const sync::FieldDef& field) {
  switch (field.kind) {
    case K::kText:
      return "text of at most " + std::to_string(field.max_length) + " characters";
    case K::kRef: {
      const auto* target = file_of(field.target);
      return "the id of a row of " + std::string(target ? target->file : field.target);
    }
    case K::kUser:
      return "the id of a person (people.csv)";
    case K::kInteger:
      if (is_amount(field)) return "an amount of money, a decimal number with two places";
      return "a whole number from " + std::to_string(field.min) + " to " +
             std::to_string(field.max);
    case K::kNumber:
      return "a number";
    case K::kBoolean:
      return "true or false";
    case K::kDate:
      return "a date, YYYY-MM-DD";
    case K::kDateTime:
      return "a date and time, YYYY-MM-DDTHH:MM:SS";
    case K::kWeekdays:
      return "days of the week, 1 (Monday) to 7 (Sunday), separated by spaces";
    case K::kChoice: {
      std::string out = "one of:";
      for (const auto c : field.choices) out += " " + std::string(c);
      return out;
    }
    case K::kServer:
      return "set by the server (text)";
  }
  return "";
}

}  // namespace rezevo::open_export
