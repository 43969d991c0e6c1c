/*
 * Builds the End of Day receipts. The sign-off's completed ticks are grouped by customer, and each
 * customer who has a recipient gets one notice listing the visits by date, the payments taken on
 * those days and the running balance. The customers' carried totals are read from the ledger once,
 * and only when the first recipient is found.
 */
#include "notices/receipts.h"

#include <algorithm>
#include <map>
#include <set>

#include "notices/formats.h"
#include "notices/job_words.h"
#include "sync/json_fields.h"

namespace rezevo::notices {
namespace {

using sync::int_field;
using sync::text_field;

// These are pointers into `ticks`, valid only for the length of the call.
struct CustomerVisits {
  std::vector<const store::SyncRecord*> done;
};

}  // namespace

void queue_receipts(Sender& sender, store::RecordTx& tx, const std::string& signoff_id,
                    const std::vector<store::SyncRecord>& ticks) {
  if (!sender.settings().receipts) return;
  std::map<std::string, CustomerVisits> customers;
  for (const auto& t : ticks)
    if (text_field(t.data, "kind") == "complete")
      if (const auto customer = text_field(t.data, "customer"))
        customers[*customer].done.push_back(&t);

  std::optional<std::map<std::string, std::int64_t>> carried;  // read once, when needed
  for (auto& [customer_id, visits] : customers) {
    const auto to = recipient_of(tx, customer_id, sender.settings().language);
    if (!to) continue;
    if (!carried) {
      carried.emplace();
      for (const auto& c : tx.ledger().customer_totals()) (*carried)[c.customer] = c.balance_pence;
    }
    // YYYY-MM-DD strings sort in date order.
    std::sort(visits.done.begin(), visits.done.end(), [](const auto* a, const auto* b) {
      return text_field(a->data, "entry_date") < text_field(b->data, "entry_date");
    });
    const auto& symbol = sender.settings().currency;
    std::string lines;
    std::set<std::string> days;
    // The id depends only on the customer and the sign-off, so the same sign-off gives the same id
    // again.
    store::Notice notice{"receipt:" + customer_id + ":" + signoff_id, customer_id, "receipt", {}};
    for (const auto* visit : visits.done) {
      const auto day = text_field(visit->data, "entry_date").value_or("");
      days.insert(day);
      if (!lines.empty()) lines += '\n';
      lines += "- " + date_text(day, to->language) + ": " +
               job_words(tx, text_field(visit->data, "job").value_or(""), to->language) + ", " +
               money_text(int_field(visit->data, "amount_pence").value_or(0), to->language, symbol);
      notice.subjects.push_back({"event", visit->uuid});
    }
    // The balance is the carried total plus every event of the customer. The paid figure counts
    // only payments dated on one of the receipt's days, negated, so a payment of -2500 shows as
    // 25.00.
    std::int64_t balance = carried->contains(customer_id) ? carried->at(customer_id) : 0;
    std::int64_t paid = 0;
    for (const auto& e : tx.find("event", store::RefField::customer, customer_id)) {
      const auto amount = int_field(e.data, "amount_pence").value_or(0);
      balance += amount;
      if (text_field(e.data, "kind") == "payment" &&
          days.contains(text_field(e.data, "entry_date").value_or("")))
        paid -= amount;
    }
    sender.send(notice, *to,
                {"", lines, money_text(paid, to->language, symbol),
                 money_text(balance, to->language, symbol)});
  }
}

}  // namespace rezevo::notices
