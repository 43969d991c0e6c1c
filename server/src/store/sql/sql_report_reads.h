// ReportReads over the shared seam (connection.h), on either database, inside the company's
// RecordTx: the carried-over ledger and the synced events a report is built from.
#pragma once

#include <memory>
#include <string>

#include "store/report_reads.h"
#include "store/sql/connection.h"

namespace rezevo::store::sql {

std::unique_ptr<ReportReads> make_report_reads(Connection& connection, std::string company_id);

}  // namespace rezevo::store::sql
