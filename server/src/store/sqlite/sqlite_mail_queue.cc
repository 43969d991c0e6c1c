/*
 * Leases due outbox mail to a sender. claim_due picks unsent rows whose next_attempt_at has come,
 * in id order, and in the same transaction moves next_attempt_at to lease_until, so a second claim
 * skips them until the lease runs out. Example: with now 100 and lease_until 400, a row due at 90
 * is taken and moved to 400, and a claim at 200 skips it. mark_sent and mark_failed each count one
 * attempt.
 */
#include "store/sqlite/sqlite_mail_queue.h"

namespace rezevo::store::sqlite {

std::vector<QueuedMail> SqliteMailQueue::claim_due(std::int64_t now, std::int64_t lease_until,
                                                   int limit) {
  auto db = pool_.acquire();
  Transaction tx(*db);
  auto q = db->prepare(
      "SELECT id, recipient, subject, body, attempts FROM mail_outbox"
      " WHERE sent_at IS NULL AND next_attempt_at <= ?1 ORDER BY id LIMIT ?2");
  q.bind_all(now, limit);
  std::vector<QueuedMail> out;
  while (q.step())
    out.push_back(
        {q.integer(0), {q.text(1), q.text(2), q.text(3)}, static_cast<int>(q.integer(4))});
  for (const auto& m : out) {
    db->prepare("UPDATE mail_outbox SET next_attempt_at = ?2 WHERE id = ?1")
        .bind_all(m.id, lease_until)
        .run();
  }
  tx.commit();
  return out;
}

void SqliteMailQueue::mark_sent(std::int64_t id, std::int64_t now) {
  auto db = pool_.acquire();
  db->prepare("UPDATE mail_outbox SET sent_at = ?2, attempts = attempts + 1 WHERE id = ?1")
      .bind_all(id, now)
      .run();
}

void SqliteMailQueue::mark_failed(std::int64_t id, std::int64_t next_attempt_at,
                                  const std::string& error) {
  auto db = pool_.acquire();
  db->prepare(
        "UPDATE mail_outbox SET attempts = attempts + 1, next_attempt_at = ?2, last_error = ?3"
        " WHERE id = ?1")
      .bind_all(id, next_attempt_at, error)
      .run();
}

}  // namespace rezevo::store::sqlite
