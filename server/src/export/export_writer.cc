/*
 * Builds the open export zip from one read transaction over the company's records. Each record
 * file and then the ledger is read a page at a time; each page is rendered to CSV in page_text and
 * written into the current zip member after the UTF-8 mark and a header row. People come from
 * store.people(), read before the transaction is opened. A JSON object collects the row count of
 * each file, and the manifest, written last after the README, carries it; write_export returns the
 * sum of those counts.
 */
#include "export/export_writer.h"

#include "export/csv.h"
#include "export/layout.h"
#include "export/readme.h"
#include "util/clock.h"

namespace rezevo::open_export {
namespace {

using nlohmann::json;

// Page sizes bound memory: at most 1000 records or 2000 ledger rows are rendered into page_text at
// once.
constexpr std::int64_t kRecordPage = 1000;
constexpr std::int64_t kLedgerPage = 2000;

template <typename Names>
std::string header_row(const Names& names) {
  std::string out;
  CsvRows row(out);
  for (const auto& n : names) row.plain(n);
  row.end_row();
  return out;
}

// A missing optional reference becomes an absent cell, which the reader takes as no reference.
void optional_cell(CsvRows& row, const std::optional<std::string>& text) {
  if (text)
    row.text(*text);
  else
    row.absent();
}

void append_record(CsvRows& row, const sync::EntityDef& entity, const store::CopiedRecord& r) {
  row.text(r.uuid);
  // version is a plain number; the other cells are text and get the guard apostrophe where needed.
  row.plain(std::to_string(r.version));
  row.text(r.updated_by);
  row.text(r.updated_at);
  if (entity.open) {
    // An open entity's whole JSON goes into one text cell, the reader's data column.
    row.text(r.data_json);
    row.end_row();
    return;
  }
  const auto data = json::parse(r.data_json);
  for (const auto& f : entity.fields) {
    const auto it = data.find(f.name);
    // A JSON null is written the same as a missing field, as an absent cell.
    if (it != data.end() && !it->is_null())
      add_field_cell(row, f, *it);
    else
      row.absent();
  }
  row.end_row();
}

void append_ledger(CsvRows& row, const store::LedgerEntry& e) {
  row.text(e.uuid);
  row.text(e.customer);
  optional_cell(row, e.job);
  // date is plain, matching the reader, which takes it without dropping an apostrophe.
  row.plain(e.date);
  row.text(e.kind);
  row.plain(amount_text(e.amount_pence));
  optional_cell(row, e.method);
  row.text(e.details);
  row.end_row();
}

}  // namespace

std::int64_t write_export(store::Store& store, const std::string& company_id,
                          const ZipWriter::Sink& sink) {
  const auto people = store.people().list(company_id);
  const auto tx = store.sync_records().read(company_id);
  auto& copy = tx->company_copy();
  ZipWriter zip(sink);
  json rows = json::object();
  std::string page_text;
  for (const auto& file : record_files()) {
    const auto& entity = *sync::find_entity(file.entity);
    zip.begin(std::string(file.file));
    zip.write(kUtf8Mark);
    zip.write(header_row(record_columns(entity)));
    std::int64_t count = 0;
    // Paging goes by seq: after starts at 0 and becomes the last row's seq. A page shorter than
    // kRecordPage is the last, so a count that is an exact multiple ends with one empty page.
    for (std::int64_t after = 0;;) {
      const auto page = copy.records_of(std::string(file.entity), after, kRecordPage);
      page_text.clear();
      CsvRows rows_out(page_text);
      for (const auto& r : page) append_record(rows_out, entity, r);
      zip.write(page_text);
      count += static_cast<std::int64_t>(page.size());
      if (static_cast<std::int64_t>(page.size()) < kRecordPage) break;
      after = page.back().seq;
    }
    rows[std::string(file.file)] = count;
  }

  zip.begin(std::string(kLedgerFile));
  zip.write(kUtf8Mark);
  zip.write(header_row(kLedgerColumns));
  std::int64_t ledger_rows = 0;
  // Ledger pages carry on from the last entry itself rather than from a seq.
  for (std::optional<store::LedgerEntry> after;;) {
    const auto page = copy.ledger_rows(after, kLedgerPage);
    page_text.clear();
    CsvRows rows_out(page_text);
    for (const auto& e : page) append_ledger(rows_out, e);
    zip.write(page_text);
    ledger_rows += static_cast<std::int64_t>(page.size());
    if (static_cast<std::int64_t>(page.size()) < kLedgerPage) break;
    after = page.back();
  }
  rows[std::string(kLedgerFile)] = ledger_rows;

  zip.begin(std::string(kPeopleFile));
  zip.write(kUtf8Mark);
  zip.write(header_row(kPeopleColumns));
  page_text.clear();
  // People are written in one piece, not paged.
  CsvRows people_out(page_text);
  for (const auto& p : people) {
    people_out.text(p.id);
    people_out.text(p.name);
    people_out.text(p.email);
    people_out.text(p.role);
    people_out.plain(p.active ? "true" : "false");
    people_out.end_row();
  }
  zip.write(page_text);
  rows[std::string(kPeopleFile)] = people.size();

  zip.begin(std::string(kReadme));
  zip.write(readme_text());
  // The manifest comes last, once every count in rows is known.
  zip.begin(std::string(kManifest));
  zip.write(json{
      {"export", "orvella-rezevo"},
      {"format", kFormat},
      {"company_id", company_id},
      {"company_name", store.accounts().company_name(company_id).value_or("")},
      {"made_at", util::iso8601_utc(util::now_seconds())},
      {"rows",
       rows}}.dump(2));
  zip.close();
  std::int64_t total = 0;
  // The total sums every file's count, people included.
  for (const auto& [file, n] : rows.items()) total += n.get<std::int64_t>();
  return total;
}

}  // namespace rezevo::open_export
