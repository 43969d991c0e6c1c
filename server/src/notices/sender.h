// One company's notices going out in one transaction: each composed in its customer's language
// from the company's wording, with customer data only as plain text, kept under its key and
// queued within the company's daily limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "notices/recipient.h"
#include "notices/settings.h"
#include "store/sync_records.h"

namespace rezevo::notices {

// The holes a notice fills besides the customer and the company.
struct NoticeValues {
  std::string date;
  std::string jobs;
  std::string paid;
  std::string balance;
};

struct CompanyContext {
  std::string company_id;
  std::string company_name;
  std::string link_key;    // signs the unsubscribe links
  std::string public_url;  // where the links point
  std::int64_t now = 0;
};

class Sender {
 public:
  Sender(store::RecordTx& tx, NoticeSettings settings, CompanyContext company);

  const NoticeSettings& settings() const { return settings_; }
  const std::string& company_name() const { return company_.company_name; }

  store::NoticeOutcome send(const store::Notice& notice, const Recipient& to,
                            const NoticeValues& values,
                            std::optional<store::MailAttachment> attachment = std::nullopt);

  int queued() const { return queued_; }
  // The sentence for the Settings screen: empty unless the daily limit held notices back.
  std::string note() const;

 private:
  store::OutgoingMail compose(const std::string& kind, const Recipient& to,
                              const NoticeValues& values) const;

  store::RecordTx& tx_;
  NoticeSettings settings_;
  CompanyContext company_;
  int queued_ = 0;
  int limited_ = 0;
};

}  // namespace rezevo::notices
