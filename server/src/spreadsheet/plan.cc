/*
 * Turns a read sheet into a Plan. Each row is checked through a RowReader, which reads the mapped
 * cells as text and refuses the row by throwing RowRefused with a filled-in sentence. Planner
 * catches that throw per row, so a bad row lands in refused while the other rows go on. After
 * every row has been read, the accepted rows are counted and the areas and services they name that
 * the company lacks are collected. Text limits come from the entity fields listed in kKept, so a
 * cell is refused at the same length the store's definition allows.
 */
#include "spreadsheet/plan.h"

#include <algorithm>
#include <string_view>

#include "spreadsheet/messages.h"
#include "spreadsheet/values.h"
#include "sync/entities.h"
#include "util/text.h"

namespace rezevo::spreadsheet {
namespace {

// Caps the column name put into a refusal sentence, counted in characters.
constexpr std::size_t kMaxColumnNameChars = 60;

// Where each text field is kept, for its length limit.
struct Kept {
  Field field;
  std::string_view entity;
  std::string_view name;
};
// Price, frequency, next due and balance are absent because they are parsed into numbers or dates,
// so text() applies no length limit to them.
constexpr Kept kKept[] = {
    {Field::kName, "customer", "name"},     {Field::kCompany, "customer", "company_name"},
    {Field::kHouse, "address", "house_no"}, {Field::kStreet, "address", "line1"},
    {Field::kTown, "address", "town"},      {Field::kPostcode, "address", "postcode"},
    {Field::kPhone, "contact", "phone"},    {Field::kMobile, "contact", "mobile"},
    {Field::kEmail, "contact", "email"},    {Field::kArea, "round", "name"},
    {Field::kService, "service", "name"},   {Field::kNotes, "note", "body"},
};

// A control character other than a tab or line end, which no typed text holds.
bool has_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Tab, newline and carriage return pass because a quoted CSV cell can hold them.
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
  });
}

// Thrown inside one row's check: that row is refused with the sentence.
struct RowRefused {
  std::string message;
};

class RowReader {
 public:
  RowReader(const Sheet& sheet, const Mapping& mapping, const SheetRow& row)
      : sheet_(sheet), mapping_(mapping), row_(row) {}

  // The cell of the field as text kept, "" when the field has no column or the row no cell.
  std::string text(Field field) const {
    const auto at = mapping_.column(field);
    // A short row reads as empty in its missing columns instead of being refused; only extra cells
    // are refused, in planned.
    if (!at || *at >= row_.cells.size()) return {};
    auto value = text_of(row_.cells[*at]);
    // Storable text and control characters are checked before the length, so a value that fails
    // both is refused as bad text. The length is counted in characters against the stored field's
    // max_length.
    if (!util::is_storable_text(value) || has_control(value)) refuse(msg::kBadText, field);
    const auto* kept = kept_of(field);
    if (kept) {
      // find_entity and field are used without a check, so each kKept entry must name an existing
      // entity and field.
      const auto* def = sync::find_entity(kept->entity)->field(kept->name);
      if (util::char_count(value) > def->max_length) refuse(msg::kTooLong, field);
    }
    return value;
  }

  // With a field, both the row and column holes are filled; without one, only the row. For
  // example, kNoName on row 7 becomes "Row 7: the customer has no name."
  [[noreturn]] void refuse(const char* sentence, std::optional<Field> field = {}) const {
    const auto row = std::to_string(row_.number);
    if (!field) throw RowRefused{util::fill_holes(sentence, {{"row", row}})};
    throw RowRefused{util::fill_holes(sentence, {{"row", row}, {"column", column_name(*field)}})};
  }

 private:
  static const Kept* kept_of(Field field) {
    for (const auto& k : kKept)
      if (k.field == field) return &k;
    return nullptr;
  }

  // The column's name from the first row, or its letter when the first row leaves it empty.
  std::string column_name(Field field) const {
    // Only called for a mapped field, so the column is present. With at = 27, n is 28: (28 - 1) %
    // 26 gives 'B', n becomes 1, and 0 % 26 gives 'A', making "AB". Likewise 0 gives "A" and 26
    // gives "AA".
    const auto at = *mapping_.column(field);
    const auto name = util::trim(at < sheet_.header.size() ? sheet_.header[at] : "");
    if (!name.empty() && util::is_storable_text(name))
      return util::cut_chars(name, kMaxColumnNameChars);
    std::string letters;
    for (auto n = at + 1; n > 0; n = (n - 1) / 26)
      letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
  }

  const Sheet& sheet_;
  const Mapping& mapping_;
  const SheetRow& row_;
};

class Planner {
 public:
  Planner(const Sheet& sheet, const Mapping& mapping, const KnownNames& known)
      : sheet_(sheet), mapping_(mapping), known_(known) {}

  // Each row ends in rows or in refused, never in both, because push_back runs only when planned
  // returns.
  Plan run() {
    for (const auto& row : sheet_.rows) {
      try {
        plan_.rows.push_back(planned(row));
      } catch (const RowRefused& r) {
        plan_.refused.push_back({row.number, r.message});
      }
    }
    // Counting runs after every row has been planned, so refused rows never add jobs, balances or
    // new names.
    for (const auto& row : plan_.rows) count(row);
    return std::move(plan_);
  }

 private:
  PlannedRow planned(const SheetRow& row) const {
    const RowReader cells(sheet_, mapping_, row);
    // Cells beyond the first row's width are allowed when blank, as trailing separators leave
    // them, and the row is refused when any of them holds text.
    if (row.cells.size() > sheet_.header.size()) {
      for (auto i = sheet_.header.size(); i < row.cells.size(); ++i)
        if (!util::trim(row.cells[i]).empty()) cells.refuse(msg::kExtraCells);
    }
    PlannedRow out;
    out.company = cells.text(Field::kCompany);
    out.name = cells.text(Field::kName);
    // A row with only a company takes the company as the customer's name. The company is read
    // first, so its own checks run on every row.
    if (out.name.empty()) out.name = out.company;
    if (out.name.empty()) cells.refuse(msg::kNoName);
    const auto keep = [&](std::map<std::string, std::string>& into, std::string_view name,
                          Field field) {
      if (auto value = cells.text(field); !value.empty()) into[std::string(name)] = value;
    };
    keep(out.address, "house_no", Field::kHouse);
    keep(out.address, "line1", Field::kStreet);
    keep(out.address, "town", Field::kTown);
    keep(out.address, "postcode", Field::kPostcode);
    keep(out.contact, "phone", Field::kPhone);
    keep(out.contact, "mobile", Field::kMobile);
    keep(out.contact, "email", Field::kEmail);
    // The e-mail is validated only after text() has passed it for storable text and length.
    if (out.contact.contains("email") && !util::is_valid_email(out.contact.at("email")))
      cells.refuse(msg::kBadEmail, Field::kEmail);
    out.notes = cells.text(Field::kNotes);
    // The balance may be positive or negative; only a value pence_of cannot parse is refused. A
    // balance that parses to 0 stays 0, and nothing is written for it.
    if (const auto balance = cells.text(Field::kBalance); !balance.empty()) {
      const auto pence = pence_of(balance);
      if (!pence) cells.refuse(msg::kBadAmount, Field::kBalance);
      out.balance_pence = *pence;
    }
    out.job = job_of(cells);
    return out;
  }

  static std::optional<PlannedJob> job_of(const RowReader& cells) {
    const auto area = cells.text(Field::kArea);
    const auto service = cells.text(Field::kService);
    const auto price = cells.text(Field::kPrice);
    const auto frequency = cells.text(Field::kFrequency);
    const auto next_due = cells.text(Field::kNextDue);
    // A row filling none of the five job fields has no job. Filling any one of them, even only the
    // area, makes a job that then needs a frequency. Because of the order of checks, a bad price
    // is reported before a missing frequency.
    if (area.empty() && service.empty() && price.empty() && frequency.empty() && next_due.empty())
      return std::nullopt;
    PlannedJob job;
    if (!area.empty()) job.area = area;
    if (!service.empty()) job.service = service;
    if (!price.empty()) {
      job.price_pence = pence_of(price);
      // Unlike the balance, the price must be zero or more.
      if (!job.price_pence || *job.price_pence < 0) cells.refuse(msg::kBadAmount, Field::kPrice);
    }
    if (frequency.empty()) cells.refuse(msg::kNoFrequency);
    const auto weeks = weeks_of(frequency);
    if (!weeks) cells.refuse(msg::kBadWeeks, Field::kFrequency);
    job.frequency_weeks = *weeks;
    if (!next_due.empty()) {
      job.next_due = date_of(next_due);
      if (!job.next_due) cells.refuse(msg::kBadDate, Field::kNextDue);
    }
    return job;
  }

  // Counts the row and notes the areas and services it names that the company lacks.
  void count(const PlannedRow& row) {
    if (row.balance_pence != 0) {
      ++plan_.balances;
      plan_.balance_pence += row.balance_pence;
    }
    if (!row.job) return;
    ++plan_.jobs;
    // Names are compared by name_key, and try_emplace keeps the spelling met first, so rows whose
    // names share a key add only one entry.
    const auto note_new = [](const std::optional<std::string>& name,
                             const std::map<std::string, std::string>& have,
                             std::map<std::string, std::string>& made) {
      if (!name) return;
      auto key = util::name_key(*name);
      if (!have.contains(key)) made.try_emplace(std::move(key), *name);
    };
    note_new(row.job->area, known_.areas, plan_.new_areas);
    note_new(row.job->service, known_.services, plan_.new_services);
  }

  const Sheet& sheet_;
  const Mapping& mapping_;
  const KnownNames& known_;
  Plan plan_;
};

}  // namespace

Plan plan_import(const Sheet& sheet, const Mapping& mapping, const KnownNames& known) {
  return Planner(sheet, mapping, known).run();
}

}  // namespace rezevo::spreadsheet
