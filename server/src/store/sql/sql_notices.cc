/*
 * Stores notice settings and sends notices, through a per-company NoticeTx on a given connection
 * and a process-wide SqlNotices. send logs each notice key at most once. Within the allowance it
 * also queues the notice's mail in mail_outbox and records its subject records. Past the allowance
 * it only logs the notice as limited. history derives each notice's state from its log row and its
 * mail. SqlNotices lists the companies with a schedule turned on and provides the notice-link
 * signing key, stored once in server_keys and cached per object.
 */
#include "store/sql/sql_notices.h"

#include <sodium.h>

#include <vector>

#include "store/store_error.h"

namespace rezevo::store::sql {
namespace {

// A mail the dispatcher gave up on waits for ever (mail/dispatcher.cc); anything this far out
// is one.
constexpr std::int64_t kGivenUp = std::int64_t{1} << 61;

// Maps a NULL column to an empty optional.
std::optional<std::string> optional_text(const Query& q, int column) {
  return q.is_null(column) ? std::nullopt : std::optional<std::string>(q.text(column));
}

class SqlNoticeTx final : public NoticeTx {
 public:
  SqlNoticeTx(Connection& db, std::string company_id) : db_(db), company_(std::move(company_id)) {}

  std::optional<NoticeSettingsRow> settings() override {
    auto q = db_.prepare(
        "SELECT settings, last_run_at, last_run_note, reminders_for, statements_for"
        " FROM notice_settings WHERE company_id = ?1");
    if (!q.bind_all(company_).step()) return std::nullopt;
    NoticeSettingsRow row;
    row.settings = nlohmann::json::parse(q.text(0));
    if (!q.is_null(1)) row.last_run_at = q.integer(1);
    // A NULL note reads as empty.
    row.last_run_note = q.is_null(2) ? "" : q.text(2);
    row.reminders_for = optional_text(q, 3);
    row.statements_for = optional_text(q, 4);
    return row;
  }

  // An upsert: the first save inserts the row, and later ones replace the settings and both on
  // flags.
  void save_settings(const nlohmann::json& settings, const ScheduledRuns& runs) override {
    db_.prepare(
           "INSERT INTO notice_settings (company_id, settings, reminders_on, statements_on)"
           " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (company_id) DO UPDATE SET settings = ?2,"
           " reminders_on = ?3, statements_on = ?4")
        .bind_all(company_, settings.dump(), runs.reminders, runs.statements)
        .run();
  }

  // COALESCE keeps the earlier reminders_for or statements_for when the run passes none.
  void note_run(const NoticeRun& run) override {
    db_.prepare(
           "UPDATE notice_settings SET last_run_at = ?2, last_run_note = ?3,"
           " reminders_for = COALESCE(?4, reminders_for),"
           " statements_for = COALESCE(?5, statements_for) WHERE company_id = ?1")
        .bind_all(company_, run.at, run.note, run.reminders_for, run.statements_for)
        .run();
  }

  NoticeOutcome send(const Notice& notice, const OutgoingMail& mail, std::int64_t now,
                     const NoticeAllowance& allowance) override {
    auto count = db_.prepare(
        "SELECT COUNT(*) FROM notice_log WHERE company_id = ?1 AND status = 'queued'"
        " AND created_at >= ?2");
    count.bind_all(company_, allowance.since).step();
    // Only queued notices since allowance.since count: with a limit of 50 and 50 queued, the next
    // one is limited.
    const bool limited = count.integer(0) >= allowance.limit;

    auto log = db_.prepare(
        "INSERT INTO notice_log (company_id, notice_key, customer, kind, status, created_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (company_id, notice_key) DO NOTHING"
        " RETURNING id");
    log.bind_all(company_, notice.key, notice.customer, notice.kind, limited ? "limited" : "queued",
                 now);
    // A key already logged conflicts, returns no id and changes nothing, so a repeat is neither
    // counted nor queued.
    if (!log.step()) return NoticeOutcome::known;
    const std::int64_t notice_id = log.integer(0);
    // A limited notice stays logged under its key, but no mail is queued for it.
    if (limited) return NoticeOutcome::limited;

    auto queued = db_.prepare(
        "INSERT INTO mail_outbox (recipient, subject, body, created_at, next_attempt_at,"
        " from_name, reply_to, unsubscribe_url, attachment_name, attachment_type,"
        " attachment_base64) VALUES (?1, ?2, ?3, ?4, ?4, ?5, ?6, ?7, ?8, ?9, ?10) RETURNING id");
    const auto& file = mail.attachment;
    // created_at and next_attempt_at are both now, so the mail is due at once.
    queued.bind_all(mail.to, mail.subject, mail.body, now, mail.from_name, mail.reply_to,
                    mail.unsubscribe_url, file ? std::optional(file->name) : std::nullopt,
                    file ? std::optional(file->type) : std::nullopt,
                    file ? std::optional(file->base64) : std::nullopt);
    if (!queued.step()) throw StoreError("the notice's mail was not queued");
    // The log row points at its mail, which is how the outbox joins back to notices.
    db_.prepare("UPDATE notice_log SET mail_id = ?2 WHERE id = ?1")
        .bind_all(notice_id, queued.integer(0))
        .run();
    // These rows are what withdraw_stale_notices checks to see whether a notice's records are
    // gone.
    for (const auto& subject : notice.subjects)
      db_.prepare("INSERT INTO notice_subjects (notice_id, entity, uuid) VALUES (?1, ?2, ?3)")
          .bind_all(notice_id, subject.entity, subject.uuid)
          .run();
    return NoticeOutcome::queued;
  }

  std::vector<std::string> jobs_due(const std::string& date) override {
    // data_text gives the database's expression for the job's next_due field inside its data.
    auto q = db_.prepare(
        "SELECT uuid FROM sync_records WHERE company_id = ?1 AND entity = 'job' AND deleted = ?3"
        " AND " +
        db_.data_text("next_due") + " = ?2 ORDER BY uuid");
    q.bind_all(company_, date, false);
    std::vector<std::string> out;
    while (q.step()) out.push_back(q.text(0));
    return out;
  }

  std::optional<std::int64_t> last_queued(const std::string& customer,
                                          const std::string& kind) override {
    // Only notices that were actually queued count; limited and withdrawn ones do not.
    auto q = db_.prepare(
        "SELECT MAX(created_at) FROM notice_log WHERE company_id = ?1 AND customer = ?2"
        " AND kind = ?3 AND status = 'queued'");
    q.bind_all(company_, customer, kind).step();
    return q.is_null(0) ? std::nullopt : std::optional<std::int64_t>(q.integer(0));
  }

  std::vector<NoticeEntry> history(const std::string& customer, int limit) override {
    // A status other than queued is reported as it is, so a withdrawn mail at the far-future time
    // shows as withdrawn, not bounced. Otherwise the entry reads sent once sent_at is set, and
    // bounced when the next attempt is at or past kGivenUp. Anything left is waiting.
    auto q = db_.prepare(
        "SELECT l.kind, l.created_at, CASE"
        " WHEN l.status <> 'queued' THEN l.status"
        " WHEN m.sent_at IS NOT NULL THEN 'sent'"
        " WHEN m.next_attempt_at >= ?3 THEN 'bounced'"
        " ELSE 'waiting' END"
        " FROM notice_log l LEFT JOIN mail_outbox m ON m.id = l.mail_id"
        " WHERE l.company_id = ?1 AND l.customer = ?2 ORDER BY l.created_at DESC, l.id DESC"
        " LIMIT ?4");
    q.bind_all(company_, customer, kGivenUp, limit);
    std::vector<NoticeEntry> out;
    while (q.step()) out.push_back({q.text(0), q.integer(1), q.text(2)});
    return out;
  }

  bool use_link(const std::string& token_hash, std::int64_t now) override {
    // True only the first time a token hash is used; a repeat conflicts, changes no row and gives
    // false.
    return db_.prepare(
                  "INSERT INTO notice_links_used (token_hash, used_at) VALUES (?1, ?2)"
                  " ON CONFLICT (token_hash) DO NOTHING")
               .bind_all(token_hash, now)
               .run() == 1;
  }

 private:
  Connection& db_;
  std::string company_;
};

}  // namespace

std::unique_ptr<NoticeTx> make_notice_tx(Connection& connection, std::string company_id) {
  return std::make_unique<SqlNoticeTx>(connection, std::move(company_id));
}

std::vector<ScheduledCompany> SqlNotices::scheduled_companies() {
  // Companies come back ordered by id, with either schedule turned on.
  return with_connection(database_, [](Connection& db) {
    auto q = db.prepare(
        "SELECT company_id, settings, reminders_for, statements_for FROM notice_settings"
        " WHERE reminders_on = ?1 OR statements_on = ?1 ORDER BY company_id");
    q.bind_all(true);
    std::vector<ScheduledCompany> out;
    while (q.step())
      out.push_back(
          {q.text(0), nlohmann::json::parse(q.text(1)), optional_text(q, 2), optional_text(q, 3)});
    return out;
  });
}

std::string SqlNotices::signing_key() {
  // The mutex guards key_, so concurrent callers get the same cached key.
  std::lock_guard lock(key_mutex_);
  if (!key_.empty()) return key_;
  // A fresh key is made on every uncached call, but it is kept only if no key is stored yet.
  std::vector<unsigned char> fresh(crypto_auth_hmacsha256_KEYBYTES);
  randombytes_buf(fresh.data(), fresh.size());
  std::vector<char> hex(fresh.size() * 2 + 1);
  sodium_bin2hex(hex.data(), hex.size(), fresh.data(), fresh.size());
  const auto stored = with_connection(database_, [&](Connection& db) {
    // The first process to get here writes its key; every process then reads the one kept.
    db.prepare(
          "INSERT INTO server_keys (name, key) VALUES ('notice-links', ?1)"
          " ON CONFLICT (name) DO NOTHING")
        .bind_all(std::string(hex.data()))
        .run();
    auto q = db.prepare("SELECT key FROM server_keys WHERE name = 'notice-links'");
    if (!q.step()) throw StoreError("the notice-link key is missing");
    return q.text(0);
  });
  std::string key(crypto_auth_hmacsha256_KEYBYTES, '\0');
  std::size_t length = 0;
  // The stored hex must decode to exactly the key size, or the key is treated as damaged.
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), stored.data(),
                     stored.size(), nullptr, &length, nullptr) != 0 ||
      length != key.size())
    throw StoreError("the notice-link key is damaged");
  // Cached only after it decodes, so a damaged key is read again on the next call.
  key_ = key;
  return key;
}

}  // namespace rezevo::store::sql
