/*
 * Builds and queues one company's notices inside one record transaction. send() composes the mail
 * in the recipient's language, adds any attachment and hands it to the store with the daily limit
 * and a window starting one day before now. It counts the notices that were queued and those the
 * limit held back, and note() turns the held-back count into a sentence. compose() fills the
 * company's or the default wording and appends a footer that carries a signed unsubscribe link.
 */
#include "notices/sender.h"

#include "notices/messages.h"
#include "notices/unsubscribe_link.h"
#include "util/text.h"

namespace rezevo::notices {
namespace {

constexpr std::int64_t kDay = 24 * 3600;

// Turns each CR and LF into a space, so a subject or a name stays on one line.
std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace

Sender::Sender(store::RecordTx& tx, NoticeSettings settings, CompanyContext company)
    : tx_(tx), settings_(std::move(settings)), company_(std::move(company)) {}

store::NoticeOutcome Sender::send(const store::Notice& notice, const Recipient& to,
                                  const NoticeValues& values,
                                  std::optional<store::MailAttachment> attachment) {
  auto mail = compose(notice.kind, to, values);
  mail.attachment = std::move(attachment);
  const auto outcome =
      tx_.notices().send(notice, mail, company_.now, {company_.now - kDay, settings_.daily_limit});
  if (outcome == store::NoticeOutcome::queued) ++queued_;
  if (outcome == store::NoticeOutcome::limited) ++limited_;
  return outcome;
}

std::string Sender::note() const {
  if (limited_ == 0) return "";
  return util::fill_holes(msg::kLimitReached, {{"limit", std::to_string(settings_.daily_limit)},
                                               {"count", std::to_string(limited_)}});
}

store::OutgoingMail Sender::compose(const std::string& kind, const Recipient& to,
                                    const NoticeValues& values) const {
  const auto& fixed = fixed_words(to.language);
  const auto wording = settings_.wording_for(to.language, kind);
  // When the name is not a mail-safe phrase, the raw name with its line breaks flattened is used
  // instead.
  const std::string company =
      util::mail_safe_phrase(company_.company_name).value_or(one_line(company_.company_name));
  // A customer with no name is addressed by the language's fixed word for a customer.
  const std::string customer = to.name.empty() ? std::string(fixed.customer) : to.name;
  const auto fill = [&](std::string_view text) {
    return util::fill_holes(text, {{"customer", customer},
                                   {"company", company},
                                   {"date", values.date},
                                   {"jobs", values.jobs},
                                   {"paid", values.paid},
                                   {"balance", values.balance}});
  };
  // Each mail carries its own token, which names this company, customer and language and stays
  // valid for kLinkLifetime from the company's now.
  const std::string link =
      company_.public_url + "/notices/unsubscribe?token=" +
      make_link_token(company_.link_key, {company_.company_id, to.customer_id, to.language},
                      company_.now + kLinkLifetime);
  std::string body = fill(wording.body);
  // "-- " on its own line is the usual mail signature separator, so mail clients can set the
  // footer apart from the body.
  body += "\n\n-- \n" + util::fill_holes(fixed.footer, {{"company", company}, {"link", link}});
  return {to.email,           one_line(fill(wording.subject)),
          std::move(body),    company_.company_name,
          settings_.reply_to, link};
}

}  // namespace rezevo::notices
