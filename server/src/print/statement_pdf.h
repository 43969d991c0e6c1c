// A customer's statement as a PDF: A4 pages, the head (title, company, customer, date) on page
// 1, then the entries under the column headings on every page with the running balance, the
// balance brought forward first and the balance due last. Every text comes in the customer's
// language from the caller.
#pragma once

#include <string>
#include <vector>

namespace rezevo::print {

struct StatementLine {
  std::string date, what, amount, running;
};

struct StatementPrint {
  std::string title;     // "Statement"
  std::string company;   // who sends it
  std::string customer;  // who it is for
  std::string dated;     // "Statement date: …"
  std::string date_heading, entry_heading, amount_heading, balance_heading;
  std::string brought_forward_label, brought_forward;
  std::vector<StatementLine> lines;
  std::string no_entries;  // shown when there are no lines
  std::string balance_label, balance;
  std::string page;  // "Page {n} of {m}"
};

// The PDF's bytes. Throws http::HttpError 500 "couldn't make the PDF" when cairo fails.
std::string render_statement_pdf(const StatementPrint& statement);

}  // namespace rezevo::print
