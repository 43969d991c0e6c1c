// Fuzz target: a body of the history requests (update, delete, undo) read as their routes read
// it: the entry it names, what an update changes, and the audit an undo names. A refusal is
// fine; a crash, a leak or undefined behaviour is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "http/json_body.h"
#include "money/history_request.h"
#include "sync/civil_date.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  httplib::Request req;
  req.body.assign(reinterpret_cast<const char*>(data), size);
  req.set_header("Content-Type", "application/json");
  try {
    rezevo::http::JsonBody body(req);
    body.optional_text("audit");
    const auto [entity, uuid] = rezevo::money::read_history_target(body);
    const auto change = rezevo::money::read_history_change(body);
    // What was accepted is what the history functions rely on.
    if (change.amount_pence && *change.amount_pence <= 0) std::abort();
    if (change.date && !rezevo::sync::parse_date(*change.date)) std::abort();
    if (change.payment_method && !change.method_given) std::abort();
  } catch (const rezevo::http::HttpError&) {
  }
  return 0;
}
