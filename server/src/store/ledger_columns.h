// The columns a carried-over ledger row is read by and the reader of one row, shared by both
// stores' ledgers and their whole-company copies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/ledger.h"

namespace rezevo::store {

inline constexpr std::string_view kLedgerColumns =
    "uuid, customer, job, entry_date, kind, amount_pence, method, details, id";

template <typename Statement>
std::optional<std::string> optional_text(const Statement& q, int column) {
  if (q.is_null(column)) return std::nullopt;
  return q.text(column);
}

template <typename Statement>
LedgerEntry read_ledger_entry(const Statement& q) {
  LedgerEntry e;
  e.uuid = q.text(0);
  e.customer = q.text(1);
  e.job = optional_text(q, 2);
  e.date = q.text(3);
  e.kind = q.text(4);
  e.amount_pence = q.integer(5);
  e.method = optional_text(q, 6);
  e.details = q.text(7);
  e.id = q.integer(8);
  return e;
}

}  // namespace rezevo::store
