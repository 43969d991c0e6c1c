// CompanyCopy over the shared seam (connection.h), on either database, over the connection of
// the company's RecordTx (which holds the company's lock when writing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/company_copy.h"
#include "store/sql/connection.h"

namespace rezevo::store::sql {

// `last_seq`: the company's latest seq as its transaction sees it.
std::unique_ptr<CompanyCopy> make_company_copy(Connection& connection, std::string company_id,
                                               bool writing, std::int64_t last_seq);

}  // namespace rezevo::store::sql
