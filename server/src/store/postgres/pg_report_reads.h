// ReportReads on PostgreSQL, inside the company's RecordTx.
#pragma once

#include <memory>
#include <string>

#include "store/report_reads.h"
#include "store/postgres/connection.h"

namespace rezevo::store::postgres {

std::unique_ptr<ReportReads> make_report_reads(Connection& connection, std::string company_id);

}  // namespace rezevo::store::postgres
