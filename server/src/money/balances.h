// The answers built from the carried-over ledger: the balances answer (every customer's and
// job's carried-over total, last payments, last visits) and one customer's or job's page of
// rows. Events never enter them: devices add the events they hold themselves.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "store/ledger.h"

namespace rezevo::money {

inline constexpr std::int64_t kMaxLedgerPage = 2000;

// `customers`, `jobs`, `last_payment`, `last_payment_job`, `last_method`, `last_clean_job`;
// each keyed by id, a (date, method) pair written as a two-item list.
nlohmann::json balances(store::LedgerTx& ledger);

// `total` and `entries` (newest first), at most `limit` rows.
nlohmann::json ledger_page(store::LedgerTx& ledger, const std::string& customer,
                           const std::optional<std::string>& job, std::int64_t limit);

nlohmann::json entry_json(const store::LedgerEntry& entry);

}  // namespace rezevo::money
