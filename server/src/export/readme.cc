/*
 * Builds the README from the same table and field layouts the export writes with. It starts with a
 * fixed introduction, then gives each record file in record_files order with its description and
 * one line per column. Hand-written sections for the ledger and people files follow, since no
 * entity lies behind them. Every line ends in CRLF.
 */
#include "export/readme.h"

#include "export/layout.h"

namespace rezevo::open_export {
namespace {

constexpr const char* kIntroduction =
    "Orvella! Rezevo: open export, format version 1\r\n"
    "\r\n"
    "Everything the company keeps, one CSV file per kind of record: UTF-8 (with a byte order "
    "mark), comma separated, double quotes around a cell that needs them, a header row of "
    "column names. Ids are kept, so a column that names another file's row holds that row's "
    "id. Amounts are decimal numbers with two places, dates YYYY-MM-DD.\r\n"
    "\r\n"
    "A text cell that a spreadsheet would run as a formula (starting with = + - @) is written "
    "with an apostrophe in front, and so is text that starts with an apostrophe; the import "
    "drops that one apostrophe again. An empty cell is a value that is not set; \"\" is an "
    "empty text.\r\n"
    "\r\n"
    "Every record file starts with these columns:\r\n"
    "  id: the record's id (letters, digits, - and _)\r\n"
    "  version: how many times the record was changed (a whole number)\r\n"
    "  updated_by: the id of the person who changed it last\r\n"
    "  updated_at: when it was changed last\r\n"
    "\r\n"
    "orvella-rezevo-export.json names the format version, the company and how many rows each "
    "file holds. People's passwords and other secrets are never exported.\r\n";

}  // namespace

std::string readme_text() {
  std::string out = kIntroduction;
  for (const auto& file : record_files()) {
    // Requires that find_entity knows every entity named in the file table.
    const auto& entity = *sync::find_entity(file.entity);
    out += "\r\n" + std::string(file.file) + ": " + std::string(file.about) + "\r\n";
    if (entity.open) out += "  data: the record's fields, a JSON object\r\n";
    // The meta columns are described once in the introduction, so only the entity's own fields are
    // listed here, named by the same column_name the CSV header uses.
    for (const auto& f : entity.fields) out += "  " + column_name(f) + ": " + describe(f) + "\r\n";
  }
  // The ledger and people files are written from kLedgerColumns and kPeopleColumns, so these lines
  // follow those lists by hand, in the same order.
  out +=
      "\r\nledger.csv: The money history brought from before (visits charged, payments, "
      "adjustments), oldest first for each customer.\r\n"
      "  id: the row's id\r\n"
      "  customer: the id of a row of customers.csv\r\n"
      "  job: the id of a row of jobs.csv, or empty\r\n"
      "  date: a date, YYYY-MM-DD\r\n"
      "  kind: charge, payment, adjustment or another kind of row\r\n"
      "  amount: an amount of money, above zero owed, below zero paid\r\n"
      "  method: the id of a row of payment_methods.csv, or empty\r\n"
      "  details: text\r\n"
      "\r\npeople.csv: The people of the company (never their passwords).\r\n"
      "  id: the person's id\r\n"
      "  name: their name\r\n"
      "  email: their e-mail address\r\n"
      "  role: admin, staff or another role\r\n"
      "  active: true, or false for a person removed\r\n";
  return out;
}

}  // namespace rezevo::open_export
