// Outgoing e-mail waiting in the store. A message is queued in the same
// transaction as the change it tells about (a new account, a reset link),
// so a committed change always has its e-mail and a failed one never does;
// the mail dispatcher delivers the queue and retries failures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rezevo::store {

// A file sent with a message, its bytes as base64 (a statement's PDF).
struct MailAttachment {
  std::string name;
  std::string type;  // MIME type
  std::string base64;
};

struct OutgoingMail {
  std::string to;
  std::string subject;
  std::string body;  // plain text, UTF-8
  // For a customer notice: the company's name shown as the sender, the company's address for
  // replies, and the link that turns the notices off.
  std::optional<std::string> from_name = std::nullopt;
  std::optional<std::string> reply_to = std::nullopt;
  std::optional<std::string> unsubscribe_url = std::nullopt;
  std::optional<MailAttachment> attachment = std::nullopt;
};

struct QueuedMail {
  std::int64_t id = 0;
  OutgoingMail mail;
  int attempts = 0;
};

class MailQueueStore {
 public:
  virtual ~MailQueueStore() = default;

  // Takes up to `limit` messages due at `now` and leases them until
  // `lease_until`, so another process does not send them meanwhile. A customer notice whose
  // visit or worksheet was deleted since it was queued is withdrawn instead.
  virtual std::vector<QueuedMail> claim_due(std::int64_t now, std::int64_t lease_until,
                                            int limit) = 0;
  virtual void mark_sent(std::int64_t id, std::int64_t now) = 0;
  // Another try at `next_attempt_at`; the error text is kept for the operator.
  virtual void mark_failed(std::int64_t id, std::int64_t next_attempt_at,
                           const std::string& error) = 0;
};

}  // namespace rezevo::store
