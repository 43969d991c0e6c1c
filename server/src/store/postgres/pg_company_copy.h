// CompanyCopy on PostgreSQL, over the connection of the company's RecordTx (which holds the
// company's lock when writing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/company_copy.h"
#include "store/postgres/connection.h"

namespace rezevo::store::postgres {

// `last_seq`: the company's latest seq as its transaction sees it.
std::unique_ptr<CompanyCopy> make_company_copy(Connection& connection, std::string company_id,
                                               bool writing, std::int64_t last_seq);

}  // namespace rezevo::store::postgres
