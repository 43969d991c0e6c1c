/*
 * Builds a customer's statement as a PDF and queues it through the Sender. entries_of merges the
 * carried-over ledger rows and the customer's events into one dated list. queue_statement splits
 * that list at the date of the last statement queued, sums the older part as the amount brought
 * forward, lists the rest with a running balance, renders the PDF and sends it base64-encoded.
 * queue_monthly_statements totals what each customer owes across the ledger and the events, then
 * sends to those with a positive balance.
 */
#include "notices/statements.h"

#include <sodium.h>

#include <algorithm>
#include <map>
#include <vector>

#include "notices/formats.h"
#include "notices/job_words.h"
#include "notices/local_time.h"
#include "notices/statement_words.h"
#include "print/statement_pdf.h"
#include "sync/json_fields.h"
#include "util/text.h"

namespace rezevo::notices {
namespace {

using sync::int_field;
using sync::text_field;

// Every row of a customer's carried-over ledger (a statement lists all since the last one).
constexpr std::int64_t kAllRows = std::int64_t{1} << 40;

struct Entry {
  std::string date;
  bool from_ledger = false;
  std::int64_t order = 0;  // ledger: insertion order; events: the change sequence
  std::string kind;        // "charge" for a visit, "payment", or another kind
  std::optional<std::string> job;
  std::string details;
  std::int64_t pence = 0;
};

// The customer's entries oldest first; on one day the carried-over rows come first, as the
// drawer lists them.
std::vector<Entry> entries_of(store::RecordTx& tx, const std::string& customer) {
  std::vector<Entry> out;
  // With a page size of 2^40, one page holds every ledger row.
  for (const auto& row : tx.ledger().page(customer, std::nullopt, kAllRows).entries)
    out.push_back({row.date, true, row.id, row.kind, row.job, row.details, row.amount_pence});
  for (const auto& e : tx.find("event", store::RefField::customer, customer)) {
    const auto kind = text_field(e.data, "kind").value_or("");
    const auto pence = int_field(e.data, "amount_pence").value_or(0);
    // Of the events, only a skip with no amount is dropped; a "complete" event is listed as a
    // visit charge.
    if (kind == "skip" && pence == 0) continue;  // a visit not done moves nothing
    out.push_back({text_field(e.data, "entry_date").value_or(""), false, e.seq,
                   kind == "complete" ? "charge" : kind, text_field(e.data, "job"),
                   text_field(e.data, "details").value_or(""), pence});
  }
  // Entries sort by date text; on the same date, ledger rows come first, and then each group keeps
  // its order value.
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    if (a.date != b.date) return a.date < b.date;
    if (a.from_ledger != b.from_ledger) return a.from_ledger;
    return a.order < b.order;
  });
  return out;
}

std::string what_of(store::RecordTx& tx, const Entry& e, const std::string& language) {
  const auto& words = statement_words(language);
  if (e.kind == "charge") {
    const std::string visit(words.visit);
    return e.job ? visit + " · " + job_words(tx, *e.job, language) : visit;
  }
  if (e.kind == "payment") return std::string(words.payment);
  // An entry that is neither a charge nor a payment shows its own details when it has any;
  // otherwise it shows Credit for a negative amount and Debit for any other amount.
  if (!util::trim(e.details).empty()) return e.details;
  return std::string(e.pence < 0 ? words.credit : words.debit);
}

// The company's date of the customer's last statement, if any.
std::optional<std::string> last_statement_date(store::RecordTx& tx, const Sender& sender,
                                               const std::string& customer) {
  const auto at = tx.notices().last_queued(customer, "statement");
  if (!at) return std::nullopt;
  const auto local = local_time(sender.settings().time_zone, *at);
  // When the time zone gives no local date, since is empty and every entry is listed, with nothing
  // brought forward.
  return local ? std::optional(local->date) : std::nullopt;
}

std::string base64(const std::string& bytes) {
  // The encoded length counts a terminating NUL, which the resize below removes.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::string filled(std::string_view text, const std::string& hole, const std::string& value) {
  return util::fill_holes(text, {{hole, value}});
}

}  // namespace

store::NoticeOutcome queue_statement(Sender& sender, store::RecordTx& tx, const Recipient& to,
                                     const std::string& key, const std::string& today) {
  const auto& lang = to.language;
  const auto& symbol = sender.settings().currency;
  const auto& words = statement_words(lang);
  const auto since = last_statement_date(tx, sender, to.customer_id);

  print::StatementPrint pdf;
  pdf.title = words.title;
  pdf.company = sender.company_name();
  pdf.customer = to.name.empty() ? std::string(fixed_words(lang).customer) : to.name;
  pdf.dated = filled(words.dated, "date", date_text(today, lang));
  pdf.date_heading = words.date;
  pdf.entry_heading = words.entry;
  pdf.amount_heading = words.amount;
  pdf.balance_heading = words.balance;
  pdf.brought_forward_label = words.brought_forward;
  pdf.no_entries = words.no_entries;
  pdf.balance_label = words.balance_due;
  pdf.page = words.page;

  std::int64_t brought_forward = 0;
  std::vector<Entry> listed;
  for (auto& e : entries_of(tx, to.customer_id)) {
    // Entries dated on or before the last statement are folded together: +3000 and -1000 bring
    // forward 2000, and a later +1500 then closes at 3500.
    if (since && e.date <= *since)
      brought_forward += e.pence;
    else
      listed.push_back(std::move(e));
  }
  std::int64_t running = brought_forward;
  for (const auto& e : listed) {
    running += e.pence;
    pdf.lines.push_back({date_text(e.date, lang), what_of(tx, e, lang),
                         money_text(e.pence, lang, symbol), money_text(running, lang, symbol)});
  }
  pdf.brought_forward = money_text(brought_forward, lang, symbol);
  pdf.balance = money_text(running, lang, symbol);

  const store::MailAttachment file{std::string(words.file_name) + "-" + today + ".pdf",
                                   "application/pdf", base64(print::render_statement_pdf(pdf))};
  // Keyed by customer and by the given key, so a second run for the same month or request carries
  // the same notice key.
  return sender.send({"statement:" + to.customer_id + ":" + key, to.customer_id, "statement", {}},
                     to, {date_text(today, lang), "", "", pdf.balance}, file);
}

void queue_monthly_statements(Sender& sender, store::RecordTx& tx, const std::string& month,
                              const std::string& today) {
  std::map<std::string, std::int64_t> owed;
  // Ledger totals and event amounts add up per customer; a ledger balance of 500 with events of
  // -500 comes to 0, and no statement goes out.
  for (const auto& c : tx.ledger().customer_totals()) owed[c.customer] += c.balance_pence;
  for (const auto& e : tx.reports().event_amounts()) owed[e.customer] += e.pence;
  for (const auto& [customer, pence] : owed) {
    if (pence <= 0) continue;
    // Only customers for whom recipient_of yields a recipient get a statement, and the company's
    // usual language is passed to it.
    if (const auto to = recipient_of(tx, customer, sender.settings().language))
      queue_statement(sender, tx, *to, month, today);
  }
}

}  // namespace rezevo::notices
