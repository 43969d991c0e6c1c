// Putting a company back as a backup file holds it: every synced record, the carried-over
// ledger and the settings (which are records too) are replaced, in one transaction under the
// company's lock, and the company's data epoch moves on so that every device starts again.
//
// People are not changed: a restore never lets back in a person removed after the backup,
// never changes anyone's role, password or sessions, and people added since stay. Their rights
// (worksheet holders, staff permissions) are records and come back with the rest.
#pragma once

#include <cstdint>
#include <string>

#include "backup/job_runner.h"
#include "store/store.h"

namespace rezevo::backup {

// Stages "unlock" (the passphrase opens the file, which must be this company's), "check" (the
// whole file is read and checked) and "replace". Gives the number of records and ledger rows
// restored; throws BackupError.
std::int64_t restore_company(store::Store& store, const std::string& company_id,
                             const std::string& text, const std::string& passphrase,
                             const StageReport& stage);

}  // namespace rezevo::backup
