// The reader of one report row, shared by both stores: kind, customer, job, date, pence,
// method, by, prev_due, from_ledger.
#pragma once

#include "store/ledger_columns.h"
#include "store/report_reads.h"

namespace rezevo::store {

template <typename Statement>
MoneyRow read_money_row(const Statement& q) {
  MoneyRow r;
  r.kind = q.text(0);
  r.customer = q.is_null(1) ? std::string() : q.text(1);
  r.job = optional_text(q, 2);
  r.date = q.text(3);
  r.pence = q.is_null(4) ? 0 : q.integer(4);
  r.method = optional_text(q, 5);
  r.by = optional_text(q, 6);
  r.prev_due = optional_text(q, 7);
  r.from_ledger = q.integer(8) != 0;
  return r;
}

}  // namespace rezevo::store
