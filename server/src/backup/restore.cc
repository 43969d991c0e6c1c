#include "backup/restore.h"

#include <vector>

#include "backup/backup_file.h"
#include "backup/messages.h"

namespace rezevo::backup {
namespace {

constexpr std::size_t kRecordBatch = 2000;
constexpr std::size_t kLedgerBatch = 5000;

void replace(store::Store& store, const std::string& company_id, BackupReader& file) {
  const auto tx = store.sync_records().write(company_id);
  auto& copy = tx->company_copy();
  copy.clear();
  std::vector<store::CopiedRecord> records;
  std::vector<store::LedgerEntry> ledger;
  const auto add_records = [&] {
    copy.add(records);
    records.clear();
  };
  const auto add_ledger = [&] {
    tx->ledger().add_many(ledger);
    ledger.clear();
  };
  BackupVisitor visitor;
  visitor.record = [&](store::CopiedRecord&& r) {
    records.push_back(std::move(r));
    if (records.size() == kRecordBatch) add_records();
  };
  visitor.ledger = [&](store::LedgerEntry&& e) {
    if (!records.empty()) add_records();
    ledger.push_back(std::move(e));
    if (ledger.size() == kLedgerBatch) add_ledger();
  };
  file.read(visitor);
  add_records();
  add_ledger();
  copy.finish();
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
  checked.read({});
  stage("replace");
  // Read again rather than held: memory stays the size of one chunk, however large the file.
  BackupReader file(text, passphrase);
  replace(store, company_id, file);
  return file.summary().records + file.summary().ledger_rows;
}

}  // namespace rezevo::backup
