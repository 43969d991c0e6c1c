/*
 * Restores a company from a backup file in two passes. The first pass checks that the file belongs
 * to this company and reads it through completely. The second pass reads it again and replaces the
 * company's records and ledger inside one write transaction. People in the file are read and
 * checked but never written.
 */
#include "backup/restore.h"

#include <vector>

#include "backup/backup_file.h"
#include "backup/batched_copy.h"
#include "backup/messages.h"

namespace rezevo::backup {
namespace {

void replace(store::Store& store, const std::string& company_id, BackupReader& file) {
  const auto tx = store.sync_records().write(company_id);
  auto& copy = tx->company_copy();
  // Everything is cleared first; the file then refills the company in batches, and nothing takes
  // effect until commit.
  copy.clear();
  BatchedCopy batch(*tx);
  // Only the record and ledger handlers are set; the default person handler ignores people.
  BackupVisitor visitor;
  visitor.record = [&](store::CopiedRecord&& r) { batch.record(std::move(r)); };
  visitor.ledger = [&](store::LedgerEntry&& e) { batch.ledger(std::move(e)); };
  file.read(visitor);
  batch.finish();
  tx->commit();
}

}  // namespace

std::int64_t restore_company(store::Store& store, const std::string& company_id,
                             const std::string& text, const std::string& passphrase,
                             const StageReport& stage) {
  stage("unlock");
  BackupReader checked(text, passphrase);
  if (checked.summary().company_id != company_id) throw BackupError(msg::kOtherCompany);
  stage("check");
  // The full check runs before the write transaction opens, so a damaged or cut-off file fails
  // while the company is still untouched.
  checked.read({});
  stage("replace");
  // Read again rather than held: memory stays the size of one chunk, however large the file.
  BackupReader file(text, passphrase);
  replace(store, company_id, file);
  // These are the summary's counts, which read() has already checked against the items actually
  // read.
  return file.summary().records + file.summary().ledger_rows;
}

}  // namespace rezevo::backup
