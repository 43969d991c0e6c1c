// Statements: the customer's balance and the entries since their last statement (the events and
// the carried-over ledger, as the drawer lists them), laid out as a PDF attached to the notice.
// Sent on demand, once per request, and monthly to every customer who owes and chose notices.
#pragma once

#include <string>

#include "notices/sender.h"
#include "store/sync_records.h"

namespace rezevo::notices {

// The statement of `to` under `key` ("<request>" or "<YYYY-MM>"), dated `today` (the company's
// date).
store::NoticeOutcome queue_statement(Sender& sender, store::RecordTx& tx, const Recipient& to,
                                     const std::string& key, const std::string& today);

// Every customer who owes and chose notices gets the statement for `month`.
void queue_monthly_statements(Sender& sender, store::RecordTx& tx, const std::string& month,
                              const std::string& today);

}  // namespace rezevo::notices
