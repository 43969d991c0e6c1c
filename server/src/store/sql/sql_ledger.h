// LedgerTx over the shared seam (connection.h), on either database: it works on the connection
// and inside the transaction of the company's RecordTx that owns it, so ledger rows, audit rows
// and synced records commit together.
#pragma once

#include <memory>
#include <string>

#include "store/ledger.h"
#include "store/sql/connection.h"

namespace rezevo::store::sql {

std::unique_ptr<LedgerTx> make_ledger_tx(Connection& connection, std::string company_id,
                                         bool writing);

}  // namespace rezevo::store::sql
