/*
 * Leases due outbox rows to the calling process and records each delivery attempt. claim_due moves
 * next_attempt_at forward to lease_until, so a claimed row stops being due until the lease runs
 * out. mark_sent or mark_failed then counts the attempt and either stamps sent_at or sets the next
 * retry time.
 */
#include "store/postgres/pg_mail_queue.h"

#include <algorithm>

namespace rezevo::store::postgres {

std::vector<QueuedMail> PgMailQueue::claim_due(std::int64_t now, std::int64_t lease_until,
                                               int limit) {
  auto db = pool_.acquire();
  // With SKIP LOCKED, a concurrent claim passes over rows locked here instead of waiting for them,
  // so two claims never return the same row.
  auto q = db->prepare(
      "UPDATE mail_outbox SET next_attempt_at = $2 WHERE id IN ("
      " SELECT id FROM mail_outbox WHERE sent_at IS NULL AND next_attempt_at <= $1"
      " ORDER BY id LIMIT $3 FOR UPDATE SKIP LOCKED)"
      " RETURNING id, recipient, subject, body, attempts");
  q.bind_all(now, lease_until, limit);
  std::vector<QueuedMail> out;
  while (q.step())
    out.push_back(
        {q.integer(0), {q.text(1), q.text(2), q.text(3)}, static_cast<int>(q.integer(4))});
  // RETURNING has no guaranteed order, so the rows are sorted by id to match the inner ORDER BY.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return out;
}

void PgMailQueue::mark_sent(std::int64_t id, std::int64_t now) {
  auto db = pool_.acquire();
  db->prepare("UPDATE mail_outbox SET sent_at = $2, attempts = attempts + 1 WHERE id = $1")
      .bind_all(id, now)
      .run();
}

void PgMailQueue::mark_failed(std::int64_t id, std::int64_t next_attempt_at,
                              const std::string& error) {
  auto db = pool_.acquire();
  db->prepare(
        "UPDATE mail_outbox SET attempts = attempts + 1, next_attempt_at = $2, last_error = $3"
        " WHERE id = $1")
      .bind_all(id, next_attempt_at, error)
      .run();
}

}  // namespace rezevo::store::postgres
