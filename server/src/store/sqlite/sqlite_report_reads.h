// ReportReads on SQLite, inside the company's RecordTx.
#pragma once

#include <memory>
#include <string>

#include "store/report_reads.h"
#include "store/sqlite/connection.h"

namespace rezevo::store::sqlite {

std::unique_ptr<ReportReads> make_report_reads(Connection& connection, std::string company_id);

}  // namespace rezevo::store::sqlite
