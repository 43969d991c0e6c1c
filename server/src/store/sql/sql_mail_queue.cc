/*
 * Manages the mail outbox: claim_due takes due messages, mark_sent records a delivery and
 * mark_failed records a failure with its next try. claim_due first withdraws notice mails whose
 * subject records are missing or deleted. It then leases due messages in one UPDATE … RETURNING
 * that pushes next_attempt_at to lease_until, and returns them sorted by id. A leased message
 * never marked sent or failed becomes due again once lease_until passes.
 */
#include "store/sql/sql_mail_queue.h"

#include <algorithm>
#include <vector>

namespace rezevo::store::sql {

std::vector<QueuedMail> SqlMailQueue::claim_due(std::int64_t now, std::int64_t lease_until,
                                                int limit) {
  // Runs first so withdrawn mails, pushed out to kNeverAgain, are no longer due and are not
  // leased.
  withdraw_stale_notices(now);
  auto out = with_connection(database_, [&](Connection& db) {
    auto q = db.prepare(
        "UPDATE mail_outbox SET next_attempt_at = ?2 WHERE id IN ("
        " SELECT id FROM mail_outbox WHERE sent_at IS NULL AND next_attempt_at <= ?1"
        " ORDER BY id LIMIT ?3" +
        std::string(db.skip_locked()) +
        ") RETURNING id, recipient, subject, body, attempts, from_name, reply_to, unsubscribe_url,"
        " attachment_name, attachment_type, attachment_base64");
    // ?1 is now, ?2 is the lease end written as the next attempt, and ?3 is the limit.
    q.bind_all(now, lease_until, limit);
    const auto optional_text = [&q](int column) {
      return q.is_null(column) ? std::nullopt : std::optional<std::string>(q.text(column));
    };
    std::vector<QueuedMail> taken;
    while (q.step()) {
      std::optional<MailAttachment> attachment;
      // An attachment exists only when its name column is set; the type and data are read with it.
      if (!q.is_null(8)) attachment = MailAttachment{q.text(8), q.text(9), q.text(10)};
      taken.push_back({q.integer(0),
                       {q.text(1), q.text(2), q.text(3), optional_text(5), optional_text(6),
                        optional_text(7), std::move(attachment)},
                       static_cast<int>(q.integer(4))});
    }
    return taken;
  });
  // RETURNING gives no order.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return out;
}

void SqlMailQueue::withdraw_stale_notices(std::int64_t now) {
  database_.unit(Isolation::locked, [&](Connection& db) {
    // Selects unsent, due mails of queued notices in which any subject record is missing or marked
    // deleted.
    auto q = db.prepare(
        "SELECT DISTINCT m.id FROM mail_outbox m JOIN notice_log l ON l.mail_id = m.id"
        " JOIN notice_subjects s ON s.notice_id = l.id"
        " LEFT JOIN sync_records r ON r.company_id = l.company_id AND r.entity = s.entity"
        " AND r.uuid = s.uuid"
        " WHERE m.sent_at IS NULL AND m.next_attempt_at <= ?1 AND l.status = 'queued'"
        " AND (r.uuid IS NULL OR r.deleted = ?2)");
    // The deleted flag is bound as a parameter rather than written as a literal.
    q.bind_all(now, true);
    std::vector<std::int64_t> stale;
    while (q.step()) stale.push_back(q.integer(0));
    // Each stale mail moves to the far future with error 'withdrawn', and its notice is marked
    // withdrawn.
    for (const auto id : stale) {
      db.prepare(
            "UPDATE mail_outbox SET next_attempt_at = ?2, last_error = 'withdrawn'"
            " WHERE id = ?1")
          .bind_all(id, kNeverAgain)
          .run();
      db.prepare("UPDATE notice_log SET status = 'withdrawn' WHERE mail_id = ?1")
          .bind_all(id)
          .run();
    }
  });
}

void SqlMailQueue::mark_sent(std::int64_t id, std::int64_t now) {
  database_.with_connection([&](Connection& db) {
    // A sent message counts as one more attempt too.
    db.prepare("UPDATE mail_outbox SET sent_at = ?2, attempts = attempts + 1 WHERE id = ?1")
        .bind_all(id, now)
        .run();
  });
}

// next_attempt_at comes from the caller; this method only stores it with the error.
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
