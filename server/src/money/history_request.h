// Reading the bodies of the history requests (update, delete): which entry they name, and what
// an update changes. Refusals are thrown as http::HttpError with the devices' sentences.
#pragma once

#include <string>
#include <utility>

#include "http/json_body.h"
#include "money/history.h"

namespace rezevo::money {

// The entity ("event" or "ledger_entry") and id every history request names.
std::pair<std::string, std::string> read_history_target(http::JsonBody& body);

// What an update asks to change.
HistoryChange read_history_change(const http::JsonBody& body);

}  // namespace rezevo::money
