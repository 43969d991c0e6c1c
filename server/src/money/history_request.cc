/*
 * Reads which entry a history request names and what an update changes, throwing http::HttpError
 * with a message sentence on a bad field.
 */
#include "money/history_request.h"

#include <nlohmann/json.hpp>

#include "http/errors.h"
#include "money/messages.h"
#include "sync/civil_date.h"
#include "sync/entities.h"
#include "sync/json_fields.h"

namespace rezevo::money {

using nlohmann::json;

std::pair<std::string, std::string> read_history_target(http::JsonBody& body) {
  // A missing entity or uuid reads as empty and is refused.
  const auto entity = body.optional_text("entity").value_or("");
  const auto uuid = body.optional_text("uuid").value_or("");
  if (entity != "event" && entity != "ledger_entry")
    throw http::HttpError(400, msg::kNotHistoryEntry);
  // An id that cannot be a record id is answered with 404, as if the entry were gone.
  if (!sync::is_record_id(uuid)) throw http::HttpError(404, msg::kNoLongerExists);
  return {entity, uuid};
}

HistoryChange read_history_change(const http::JsonBody& body) {
  HistoryChange change;
  // A null date is treated like a missing one, so the date stays as it is.
  if (const json* date = body.value("date"); date && !date->is_null()) {
    if (!date->is_string() || !sync::parse_date(date->get<std::string>()))
      throw http::HttpError(422, msg::kInvalidDate);
    change.date = date->get<std::string>();
  }
  if (const json* amount = body.value("amount_pence"); amount && !amount->is_null()) {
    const auto pence = sync::whole_number(*amount);
    // A value that is not a whole number, or is above kMaxPence, is invalid. Zero or a negative
    // value gets its own sentence.
    if (!pence || *pence > sync::kMaxPence) throw http::HttpError(422, msg::kInvalidAmount);
    if (*pence <= 0) throw http::HttpError(422, msg::kAmountAboveZero);
    change.amount_pence = *pence;
  }
  // null asks for "not recorded", so it is read apart from a missing field.
  if (const json* method = body.given("payment_method")) {
    // A method that is neither a string nor null is answered as an unknown payment method.
    if (!method->is_null() && !method->is_string())
      throw http::HttpError(404, msg::kUnknownPaymentMethod);
    change.method_given = true;
    if (method->is_string()) change.payment_method = method->get<std::string>();
  }
  return change;
}

}  // namespace rezevo::money
