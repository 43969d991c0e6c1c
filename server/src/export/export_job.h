// The open export's two background jobs. An export writes the company's archive to a file of
// the server's data folder (exports/COMPANY.zip, readable by the server alone), replacing the
// company's earlier one, for the download to send. An import puts an export into a company that
// has no area and no customer yet: checked whole first, then written in one transaction under
// the company's lock (which checks again that the company is empty), replacing the records it
// started with; the data epoch moves on so every device starts again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "backup/job_runner.h"
#include "store/store.h"

namespace rezevo::open_export {

// Where the company's latest export is kept.
std::filesystem::path export_file(const std::filesystem::path& data_dir,
                                  const std::string& company_id);

// Stage "write"; gives the number of rows written.
std::int64_t run_export(store::Store& store, const std::string& company_id,
                        const std::filesystem::path& data_dir, const backup::StageReport& stage);

// Stages "check" and "replace"; gives the number of records and ledger rows imported; throws
// backup::BackupError.
std::int64_t run_import(store::Store& store, const std::string& company_id, const std::string& zip,
                        const backup::StageReport& stage);

}  // namespace rezevo::open_export
