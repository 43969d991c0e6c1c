// Customer notices in the store. Inside a company's RecordTx: the company's notice settings and
// run state, and the log that queues each notice's mail in the same transaction as the change it
// tells about, under a key unique per company, so a notice goes out once however often the change
// is retried. Across companies: which companies want reminders or monthly statements, and the key
// that signs unsubscribe links.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/mail_queue.h"

namespace rezevo::store {

struct NoticeSubject {
  std::string entity;
  std::string uuid;
};

struct Notice {
  std::string key;  // kind, customer and the date or sign-off it is for
  std::string customer;
  std::string kind;  // "reminder", "receipt" or "statement"
  // Records whose deletion before the mail leaves withdraws the notice.
  std::vector<NoticeSubject> subjects;
};

enum class NoticeOutcome { queued, known, limited };

// The company's daily allowance: at most `limit` notices queued since `since`.
struct NoticeAllowance {
  std::int64_t since = 0;
  std::int64_t limit = 0;
};

struct NoticeRun {
  std::int64_t at = 0;
  std::string note;                          // empty when the run went well
  std::optional<std::string> reminders_for;  // the day the reminders were for, if it sent them
  std::optional<std::string> statements_for = std::nullopt;  // the month (YYYY-MM) of statements
};

// Which runs the scheduler looks at the company for.
struct ScheduledRuns {
  bool reminders = false;
  bool statements = false;
};

struct NoticeSettingsRow {
  nlohmann::json settings;
  std::optional<std::int64_t> last_run_at;
  std::string last_run_note;
  std::optional<std::string> reminders_for;
  std::optional<std::string> statements_for;
};

// One line of a customer's notice history. `status`: "waiting", "sent", "bounced" (the mail
// server gave up on the address), "withdrawn" or "limited".
struct NoticeEntry {
  std::string kind;
  std::int64_t at = 0;
  std::string status;
};

class NoticeTx {
 public:
  virtual ~NoticeTx() = default;

  virtual std::optional<NoticeSettingsRow> settings() = 0;
  virtual void save_settings(const nlohmann::json& settings, const ScheduledRuns& runs) = 0;
  // Notes a run in the settings row (a company without settings has none to note).
  virtual void note_run(const NoticeRun& run) = 0;

  // Records the notice and queues its mail; nothing when a notice of the same key exists, and
  // only the record (as limited) when the allowance is used up.
  virtual NoticeOutcome send(const Notice& notice, const OutgoingMail& mail, std::int64_t now,
                             const NoticeAllowance& allowance) = 0;

  // The live jobs whose stored next due date is `date`.
  virtual std::vector<std::string> jobs_due(const std::string& date) = 0;

  // When the customer's latest notice of `kind` was queued to go out; none when never.
  virtual std::optional<std::int64_t> last_queued(const std::string& customer,
                                                  const std::string& kind) = 0;

  // The customer's notices, newest first.
  virtual std::vector<NoticeEntry> history(const std::string& customer, int limit) = 0;

  // Marks an unsubscribe link used; false when it was used before.
  virtual bool use_link(const std::string& token_hash, std::int64_t now) = 0;
};

struct ScheduledCompany {
  std::string company_id;
  nlohmann::json settings;
  std::optional<std::string> reminders_for;
  std::optional<std::string> statements_for;
};

class NoticeStore {
 public:
  virtual ~NoticeStore() = default;

  // The companies with reminders or monthly statements on.
  virtual std::vector<ScheduledCompany> scheduled_companies() = 0;
  // The server's key (32 bytes) for signing unsubscribe links, made on first use and shared by
  // every process of the database.
  virtual std::string signing_key() = 0;
};

}  // namespace rezevo::store
