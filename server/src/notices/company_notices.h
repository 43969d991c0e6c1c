// A company's notices inside one of its transactions: the receipts of a sign-off, the reminder
// run for tomorrow, the monthly statements and a statement asked for from the drawer. Each notes in
// the settings what the daily limit held back, and tells whether mail was queued, so the caller can
// wake the dispatcher once it has committed. `link_key` (the store's signing key) is read before
// the transaction opens: on SQLite its first reading writes it, which a connection cannot do while
// another holds the write lock.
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

// The month (YYYY-MM) statements are due for now, when the monthly run is on, the company's date
// has reached its statement day and no run was made for that month.
std::optional<std::string> statements_due_for(const nlohmann::json& settings,
                                              const std::optional<std::string>& statements_for,
                                              std::int64_t now);

// When statements are due: one to each customer who owes, the month noted as made. False when
// nothing was queued.
bool run_statements_when_due(const NoticeServer& server, store::RecordTx& tx,
                             const std::string& company_id, std::int64_t now);

// The customer's statement now, once for `request` however often it is asked. Throws
// http::HttpError with the sentence to show when it cannot go.
void send_statement_now(const NoticeServer& server, store::RecordTx& tx,
                        const std::string& company_id, const std::string& customer_id,
                        const std::string& request);

}  // namespace rezevo::notices
