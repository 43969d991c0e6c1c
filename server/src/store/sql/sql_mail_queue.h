// MailQueueStore over the shared seam (database.h), on either database. Taking due messages is
// one statement that leases them; on PostgreSQL it skips rows another process is taking.
#pragma once

#include "store/mail_queue.h"
#include "store/sql/database.h"

namespace rezevo::store::sql {

class SqlMailQueue final : public MailQueueStore {
 public:
  explicit SqlMailQueue(Database& database) : database_(database) {}

  std::vector<QueuedMail> claim_due(std::int64_t now, std::int64_t lease_until, int limit) override;
  void mark_sent(std::int64_t id, std::int64_t now) override;
  void mark_failed(std::int64_t id, std::int64_t next_attempt_at,
                   const std::string& error) override;

 private:
  // A notice whose subject records are gone waits for ever, marked withdrawn.
  static constexpr std::int64_t kNeverAgain = std::int64_t{1} << 62;
  void withdraw_stale_notices(std::int64_t now);

  Database& database_;
};

}  // namespace rezevo::store::sql
