// Who a customer's notices go to: only a customer who chose notices by e-mail and has a contact
// with a usable address, in the customer's language or else the company's.
#pragma once

#include <optional>
#include <string>

#include "store/sync_records.h"

namespace rezevo::notices {

struct Recipient {
  std::string customer_id;
  std::string email;
  std::string language;
  std::string name;  // safe to show as plain text; empty when the record's name is not
};

std::optional<Recipient> recipient_of(store::RecordTx& tx, const std::string& customer_id,
                                      const std::string& company_language);

}  // namespace rezevo::notices
