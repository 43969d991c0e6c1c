// The printed worksheet as a PDF: A4 pages, the head (title, totals, when printed) on page 1,
// each section on fresh pages under its heading and the column headings, rows never split
// across pages, "Page n of m" and the product name at every page's foot.
#pragma once

#include <string>

#include "print/print_model.h"

namespace rezevo::print {

// The PDF's bytes. Throws http::HttpError 500 "couldn't make the PDF" when cairo fails.
std::string render_worksheet_pdf(const PrintModel& model);

}  // namespace rezevo::print
