// ReportReads on PostgreSQL, inside the company's RecordTx.
#pragma once

#include <memory>
#include <string>

#include "store/postgres/connection.h"
#include "store/report_reads.h"

namespace rezevo::store::postgres {

std::unique_ptr<ReportReads> make_report_reads(Connection& connection, std::string company_id);

}  // namespace rezevo::store::postgres
