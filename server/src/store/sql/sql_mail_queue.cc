#include "store/sql/sql_mail_queue.h"

#include <algorithm>

namespace rezevo::store::sql {

std::vector<QueuedMail> SqlMailQueue::claim_due(std::int64_t now, std::int64_t lease_until,
                                                int limit) {
  auto out = with_connection(database_, [&](Connection& db) {
    auto q = db.prepare(
        "UPDATE mail_outbox SET next_attempt_at = ?2 WHERE id IN ("
        " SELECT id FROM mail_outbox WHERE sent_at IS NULL AND next_attempt_at <= ?1"
        " ORDER BY id LIMIT ?3" +
        std::string(db.skip_locked()) + ") RETURNING id, recipient, subject, body, attempts");
    q.bind_all(now, lease_until, limit);
    std::vector<QueuedMail> taken;
    while (q.step())
      taken.push_back(
          {q.integer(0), {q.text(1), q.text(2), q.text(3)}, static_cast<int>(q.integer(4))});
    return taken;
  });
  // RETURNING gives no order.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return out;
}

void SqlMailQueue::mark_sent(std::int64_t id, std::int64_t now) {
  database_.with_connection([&](Connection& db) {
    db.prepare("UPDATE mail_outbox SET sent_at = ?2, attempts = attempts + 1 WHERE id = ?1")
        .bind_all(id, now)
        .run();
  });
}

void SqlMailQueue::mark_failed(std::int64_t id, std::int64_t next_attempt_at,
                               const std::string& error) {
  database_.with_connection([&](Connection& db) {
    db.prepare(
          "UPDATE mail_outbox SET attempts = attempts + 1, next_attempt_at = ?2, last_error = ?3"
          " WHERE id = ?1")
        .bind_all(id, next_attempt_at, error)
        .run();
  });
}

}  // namespace rezevo::store::sql
