// Bringing a standalone edition's file into an empty company: its areas, services, payment
// methods, customers with addresses and contacts, jobs, notes and carried-over ledger. The
// services and payment methods the company started with give way to the file's. All in one
// transaction under the company's lock, which checks again that the company has no area and
// no customer; the data epoch then moves on so every device starts again.
#pragma once

#include <cstdint>
#include <string>

#include "backup/job_runner.h"
#include "import/private_copy.h"
#include "store/store.h"

namespace rezevo::import {

// Whether the company may still import: it has no area and no customer.
bool import_available(store::RecordTx& tx);

// Stages "check" and "replace"; gives the number of records and ledger rows imported; throws
// backup::BackupError.
std::int64_t import_standalone(store::Store& store, const std::string& company_id,
                               const std::string& user_id, const PrivateCopy& file,
                               const backup::StageReport& stage);

}  // namespace rezevo::import
