// MailQueueStore on SQLite.
#pragma once

#include "store/mail_queue.h"
#include "store/sqlite/connection.h"

namespace rezevo::store::sqlite {

// Each call leases its own connection from the pool. The pool is held by reference and must
// outlive this object.
class SqliteMailQueue final : public MailQueueStore {
 public:
  explicit SqliteMailQueue(ConnectionPool& pool) : pool_(pool) {}

  // limit caps how many rows one claim takes.
  std::vector<QueuedMail> claim_due(std::int64_t now, std::int64_t lease_until, int limit) override;
  void mark_sent(std::int64_t id, std::int64_t now) override;
  void mark_failed(std::int64_t id, std::int64_t next_attempt_at,
                   const std::string& error) override;

 private:
  ConnectionPool& pool_;
};

}  // namespace rezevo::store::sqlite
