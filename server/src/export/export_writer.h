// Writing a company's open export: a zip archive of one CSV file per kind of record, the
// carried-over ledger, the people (never their passwords or any other secret), a README
// describing every file and column, and a small JSON manifest naming the format's version.
// One consistent snapshot, read page by page and deflated as it goes, so memory does not grow
// with the company.
#pragma once

#include <cstdint>
#include <string>

#include "export/zip_writer.h"
#include "store/store.h"

namespace rezevo::open_export {

// Gives the number of rows written (records, ledger rows and people).
std::int64_t write_export(store::Store& store, const std::string& company_id,
                          const ZipWriter::Sink& sink);

}  // namespace rezevo::open_export
