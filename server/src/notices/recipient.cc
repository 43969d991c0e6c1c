/*
 * Picks the address a customer's notices go to. There is none when the customer is missing or
 * deleted, has notices_email off, or has no contact with a valid address.
 */
#include "notices/recipient.h"

#include "notices/wording.h"
#include "sync/json_fields.h"
#include "util/text.h"

namespace rezevo::notices {

std::optional<Recipient> recipient_of(store::RecordTx& tx, const std::string& customer_id,
                                      const std::string& company_language) {
  const auto customer = tx.get("customer", customer_id);
  if (!customer || customer->deleted || !sync::bool_field(customer->data, "notices_email"))
    return std::nullopt;
  std::optional<std::string> email;
  for (const auto& contact : tx.find("contact", store::RefField::customer, customer_id)) {
    const auto address = util::trim(sync::text_field(contact.data, "email").value_or(""));
    if (!util::is_valid_email(address)) continue;
    // The first valid address is kept until a primary contact with a valid address replaces it and
    // ends the search.
    if (!email || sync::bool_field(contact.data, "is_primary")) email = address;
    if (sync::bool_field(contact.data, "is_primary")) break;
  }
  if (!email) return std::nullopt;
  const auto language = sync::text_field(customer->data, "language");
  return Recipient{
      customer_id, *email, language && is_language(*language) ? *language : company_language,
      util::mail_safe_phrase(sync::text_field(customer->data, "name").value_or("")).value_or("")};
}

}  // namespace rezevo::notices
