// A company's notices inside one of its transactions: the receipts of a sign-off, and the
// reminder run for tomorrow. Each notes in the settings what the daily limit held back, and
// tells whether mail was queued, so the caller can wake the dispatcher once it has committed.
// `link_key` (the store's signing key) is read before the transaction opens: on SQLite its first
// reading writes it, which a connection cannot do while another holds the write lock.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/store.h"
#include "store/sync_records.h"

namespace rezevo::notices {

struct NoticeServer {
  store::Store& store;
  std::string public_url;
  std::string link_key;
};

bool queue_sign_off_receipts(const NoticeServer& server, store::RecordTx& tx,
                             const std::string& company_id, const std::string& signoff_id,
                             const std::vector<store::SyncRecord>& ticks);

// The day reminders are due for now (tomorrow on the company's clock), when its reminders are on,
// its reminder time has passed and no run was made for that day.
std::optional<std::string> reminders_due_for(const nlohmann::json& settings,
                                             const std::optional<std::string>& reminders_for,
                                             std::int64_t now);

// When the company's clock has passed its reminder time and today's run has not been made: the
// reminders for tomorrow, noted as made. False when nothing was queued.
bool run_reminders_when_due(const NoticeServer& server, store::RecordTx& tx,
                            const std::string& company_id, std::int64_t now);

}  // namespace rezevo::notices
