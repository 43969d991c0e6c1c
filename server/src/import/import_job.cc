/*
 * Imports a standalone file by reading it twice. A first reading, given a default
 * StandaloneVisitor, checks the file before any transaction opens. Then one write transaction
 * checks again that the company is empty, removes its starting services and payment methods, and
 * replays the file's records and ledger rows into it. Nothing is committed unless every step
 * succeeds.
 */
#include "import/import_job.h"

#include <vector>

#include "backup/batched_copy.h"
#include "backup/sealed_file.h"
#include "import/messages.h"
#include "import/standalone_file.h"

namespace rezevo::import {
namespace {

constexpr std::int64_t kPage = 1000;

// The company's starting services and payment methods, which the file's replace.
void remove_starting_settings(store::RecordTx& tx, const std::string& user_id) {
  std::vector<store::CopiedRecord> settings;
  // Each page of kPage records starts after the last seq seen, and a page shorter than kPage is
  // the last. Every page is read before the first erase.
  for (std::int64_t after = 0;;) {
    const auto page = tx.company_copy().records(after, kPage);
    for (const auto& r : page)
      if (r.entity == "service" || r.entity == "payment_method") settings.push_back(r);
    if (static_cast<std::int64_t>(page.size()) < kPage) break;
    after = page.back().seq;
  }
  for (const auto& r : settings) tx.erase(r.entity, r.uuid, user_id);
}

}  // namespace

bool import_available(store::RecordTx& tx) {
  auto& copy = tx.company_copy();
  // Areas are stored as the "round" entity, hence the second count.
  return copy.live_records_of("customer") == 0 && copy.live_records_of("round") == 0;
}

std::int64_t import_standalone(store::Store& store, const std::string& company_id,
                               const std::string& user_id, const PrivateCopy& file,
                               const backup::StageReport& stage) {
  stage("check");
  const auto counts = StandaloneFile(file.path()).read({});
  stage("replace");
  const auto tx = store.sync_records().write(company_id);
  // Checked again inside the write transaction, because the company may have gained records since
  // the route's own check.
  if (!import_available(*tx)) throw backup::BackupError(msg::kNotEmpty);
  remove_starting_settings(*tx, user_id);
  backup::BatchedCopy batch(*tx);
  StandaloneVisitor visitor;
  visitor.record = [&](const std::string& entity, const std::string& id, nlohmann::json&& data) {
    tx->put(entity, id, data, user_id);
  };
  visitor.ledger = [&](store::LedgerEntry&& e) { batch.ledger(std::move(e)); };
  StandaloneFile(file.path()).read(visitor);
  batch.finish();
  tx->commit();
  return counts.records;
}

}  // namespace rezevo::import
