// The print model a device sends to POST /print/pdf: every text already in the person's
// language, laid out by the server as it stands. Reading it checks the form field by field and
// bounds the work one request can ask for.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rezevo::print {

// Bounds of one print: a busy day of every worksheet fits with room to spare.
inline constexpr std::size_t kMaxPrintBody = 4u << 20;
inline constexpr std::size_t kMaxRows = 3000;
inline constexpr std::size_t kMaxSections = 300;
inline constexpr std::size_t kMaxTextBytes = 1000;   // any one text but the notes
inline constexpr std::size_t kMaxNotesBytes = 4000;  // a row's notes, joined

struct PrintLabels {
  std::string done, due_date, job_details, balance, price, due, collected, title, total_jobs,
      total_value, printed_on, worksheet, page, no_jobs, notes, last_done, cr;
};

struct PrintRow {
  std::string due, round, service, name, addr, phone, last, call_ahead, notes;
  bool owed = false;
  bool credit = false;
  std::string balance, price, due_amount;
};

struct PrintSection {
  std::string name;
  std::vector<PrintRow> rows;
};

struct PrintModel {
  std::string printed;
  std::int64_t total_jobs = 0;
  std::string total_value, symbol, title;
  PrintLabels labels;
  std::vector<PrintSection> sections;
};

// Reads the print model in the request's body. Throws http::HttpError: 400 for text that is not a
// JSON object, 422 naming the first field out of form or for a model with no sections, 413 for one
// with too many rows or sections or too long a text. Control characters in texts become spaces.
PrintModel read_print_model(const httplib::Request& req);

}  // namespace rezevo::print
