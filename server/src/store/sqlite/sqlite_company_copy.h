// CompanyCopy on SQLite, over the connection of the company's RecordTx.
#pragma once

#include <memory>
#include <string>

#include "store/company_copy.h"
#include "store/sqlite/connection.h"

namespace rezevo::store::sqlite {

std::unique_ptr<CompanyCopy> make_company_copy(Connection& connection, std::string company_id,
                                               bool writing);

}  // namespace rezevo::store::sqlite
