// The people of a worksheet: who holds it (the people it is given to), replaced as a whole by
// an admin, and the names a person may see for it. Refusals are thrown as http::HttpError.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "store/sync_records.h"
#include "sync/actor.h"

namespace rezevo::sync {

// Gives the worksheet to exactly `user_ids` (empty: nobody): holders not named lose it, new
// ones gain it. Each must be an active admin or staff member of the company, named once. The
// caller commits.
void set_holders(store::RecordTx& tx, const std::string& worksheet_id,
                 const nlohmann::json& user_ids, const std::string& by);

// The people a person may see for one worksheet: its holders and whoever ticked its jobs, each
// as `id` and `name`. Staff may ask only about a worksheet they hold.
nlohmann::json worksheet_people(store::RecordTx& tx, const std::string& worksheet_id,
                                const Actor& actor);

// A live worksheet of the company, or 404 "no such worksheet"; for staff, one they hold, or 403.
void require_worksheet(store::RecordTx& tx, const std::string& worksheet_id, const Actor& actor);

}  // namespace rezevo::sync
