// The spreadsheet import as one background job: the file read and checked again inside one
// write transaction under the company's lock, then every planned record and opening balance
// written, or nothing. Refused rows are left out (the check listed them before the admin
// confirmed). The data epoch moves on so every device loads the new customers and balances.
#pragma once

#include <cstdint>
#include <string>

#include "backup/job_runner.h"
#include "spreadsheet/fields.h"
#include "spreadsheet/plan.h"
#include "store/store.h"

namespace rezevo::spreadsheet {

// The company's areas and services by name.
KnownNames known_names(store::RecordTx& tx);

// Stages "check" and "write"; gives the number of records and ledger rows made.
std::int64_t run_spreadsheet_import(store::Store& store, const std::string& company_id,
                                    const std::string& user_id, const std::string& bytes,
                                    const Mapping& mapping, const backup::StageReport& stage);

}  // namespace rezevo::spreadsheet
