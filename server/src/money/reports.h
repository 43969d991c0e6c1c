// The report answers: takings and work done over a period, and aged debts on a day. Each is
// built from the carried-over ledger and the live events by the same money rules as the
// balances, carries the company's seq when read (a device adds only the events it holds that
// are newer or still waiting), and leaves areas and names to the device, which has them.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "store/sync_records.h"

namespace rezevo::money {

// `payments`: [date, method, customer, job, by, pence taken, of it what has reached the office
// (its worksheet day handed in or signed off)], one row per distinct key; `carried_methods`:
// the ids of the `cash` and the `cheque` payment methods, which workers bring back.
nlohmann::json takings_report(store::RecordTx& tx, const std::string& from, const std::string& to);

// `visits`: [date, "done" or "not_done", customer, job, by, visits, pence, ticks with a due
// date, of those done by it], one row per distinct key.
nlohmann::json work_report(store::RecordTx& tx, const std::string& from, const std::string& to);

// `customers`: [customer, balance, 0-30, 31-60, 61-90, over 90, oldest date owed], for every
// customer whose balance is above 0.
nlohmann::json debts_report(store::RecordTx& tx, const std::string& on);

}  // namespace rezevo::money
