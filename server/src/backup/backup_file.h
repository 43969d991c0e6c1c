// The content of a backup file: one JSON value per line, sealed by SealedWriter.
//
//   {"backup":"orvella-rezevo","company_id":…,"company_name":…,"made_at":…,"records":N,
//    "ledger_rows":M,"people":P}
//   {"person":{"id":…,"name":…,"email":…,"role":…,"active":…}}          P lines
//   {"record":{"entity":…,"uuid":…,"version":…,"updated_by":…,"updated_at":…,"data":{…}}}
//                                                                      N lines
//   {"ledger":{"uuid":…,"customer":…,"job":…,"date":…,"kind":…,"amount_pence":…,
//              "method":…,"details":…}}                               M lines
//
// Both directions go page by page, so memory does not grow with the company.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "backup/sealed_file.h"
#include "store/store.h"

namespace rezevo::backup {

struct BackupSummary {
  std::string company_id;
  std::string company_name;
  std::string made_at;  // ISO 8601 UTC
  std::int64_t records = 0;
  std::int64_t ledger_rows = 0;
  std::int64_t people = 0;
};

// Writes the whole company, as one consistent snapshot, through `sink`.
void write_backup(store::Store& store, const std::string& company_id, const std::string& passphrase,
                  const SealedWriter::Sink& sink);

// What a reader is handed, item by item in file order, each already checked.
struct BackupVisitor {
  std::function<void(const store::Person&)> person = [](const store::Person&) {};
  std::function<void(store::CopiedRecord&&)> record = [](store::CopiedRecord&&) {};
  std::function<void(store::LedgerEntry&&)> ledger = [](store::LedgerEntry&&) {};
};

class BackupReader {
 public:
  // Opens the file and reads its summary; throws BackupError.
  BackupReader(std::string_view text, const std::string& passphrase);

  const BackupSummary& summary() const { return summary_; }

  // Reads every item to the end and checks the file is whole; throws BackupError. Once only.
  void read(const BackupVisitor& visitor);

 private:
  void item(std::string_view line, const BackupVisitor& visitor);

  SealedReader sealed_;
  BackupSummary summary_;
  std::string rest_;  // the first chunk's lines after the summary
  std::int64_t records_ = 0;
  std::int64_t ledger_rows_ = 0;
  std::int64_t people_ = 0;
};

}  // namespace rezevo::backup
