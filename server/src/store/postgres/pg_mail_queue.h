// MailQueueStore on PostgreSQL: a claim locks the due rows it takes and skips rows another
// process is claiming, so each message is leased to exactly one process.
#pragma once

#include "store/mail_queue.h"
#include "store/postgres/connection.h"

namespace rezevo::store::postgres {

class PgMailQueue final : public MailQueueStore {
 public:
  explicit PgMailQueue(ConnectionPool& pool) : pool_(pool) {}

  std::vector<QueuedMail> claim_due(std::int64_t now, std::int64_t lease_until, int limit) override;
  void mark_sent(std::int64_t id, std::int64_t now) override;
  void mark_failed(std::int64_t id, std::int64_t next_attempt_at,
                   const std::string& error) override;

 private:
  ConnectionPool& pool_;
};

}  // namespace rezevo::store::postgres
