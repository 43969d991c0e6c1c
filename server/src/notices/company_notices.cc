/*
 * Decides when a company's receipts, next-day reminders and monthly statements are queued, and
 * queues a single statement on request. Each path reads the notice settings row through the open
 * record transaction and builds a Sender for the company. It then lets the receipts, reminders or
 * statements code queue through that Sender and records a run with its note. The due checks
 * compare the company's local date with the day or month stored in the row and skip a period
 * already stored. No transaction is committed here.
 */
#include "notices/company_notices.h"

#include <optional>

#include "http/errors.h"
#include "notices/local_time.h"
#include "notices/messages.h"
#include "notices/receipts.h"
#include "notices/reminders.h"
#include "notices/sender.h"
#include "notices/statements.h"
#include "sync/civil_date.h"
#include "util/clock.h"

namespace rezevo::notices {
namespace {

std::optional<Sender> sender_for(const NoticeServer& server, store::RecordTx& tx,
                                 const std::string& company_id, const store::NoticeSettingsRow& row,
                                 std::int64_t now) {
  auto name = server.store.accounts().company_name(company_id);
  // A company without a name in the account store gets no sender, so its notices are skipped.
  if (!name) return std::nullopt;
  return std::optional<Sender>(
      std::in_place, tx, settings_from_json(row.settings),
      CompanyContext{company_id, std::move(*name), server.link_key, server.public_url, now});
}

// Today on the company's clock; none when its time zone is not known.
std::optional<std::string> company_today(const NoticeSettings& settings, std::int64_t now) {
  const auto local = local_time(settings.time_zone, now);
  return local ? std::optional(local->date) : std::nullopt;
}

}  // namespace

bool queue_sign_off_receipts(const NoticeServer& server, store::RecordTx& tx,
                             const std::string& company_id, const std::string& signoff_id,
                             const std::vector<store::SyncRecord>& ticks) {
  // An empty sign-off id queues no receipts.
  if (signoff_id.empty()) return false;
  const auto row = tx.notices().settings();
  if (!row || !settings_from_json(row->settings).receipts) return false;
  const auto now = util::now_seconds();
  auto sender = sender_for(server, tx, company_id, *row, now);
  if (!sender) return false;
  queue_receipts(*sender, tx, signoff_id, ticks);
  // A receipts run is recorded only when the sender left a note, and it carries no reminder date.
  if (!sender->note().empty()) tx.notices().note_run({now, sender->note(), std::nullopt});
  // True only when at least one notice was actually queued, not merely when the run happened.
  return sender->queued() > 0;
}

std::optional<std::string> reminders_due_for(const nlohmann::json& stored,
                                             const std::optional<std::string>& reminders_for,
                                             std::int64_t now) {
  const auto settings = settings_from_json(stored);
  if (!settings.reminders) return std::nullopt;
  const auto local = local_time(settings.time_zone, now);
  // If reminder_minute() were 1080, a local time of minute 1079 would not yet be due; an unknown
  // time zone is never due.
  if (!local || local->minute_of_day < settings.reminder_minute()) return std::nullopt;
  // Tomorrow is found by adding one to the day count, so the last day of a month rolls into the
  // next month.
  const auto tomorrow = sync::format_date(sync::CivilDate{sync::parse_date(local->date)->days + 1});
  // Reminders already recorded for that day give none, so a company gets one run per day however
  // often this is checked.
  if (reminders_for == tomorrow) return std::nullopt;
  return tomorrow;
}

bool run_reminders_when_due(const NoticeServer& server, store::RecordTx& tx,
                            const std::string& company_id, std::int64_t now) {
  const auto row = tx.notices().settings();
  if (!row) return false;
  const auto tomorrow = reminders_due_for(row->settings, row->reminders_for, now);
  if (!tomorrow) return false;
  auto sender = sender_for(server, tx, company_id, *row, now);
  if (!sender) return false;
  queue_reminders(*sender, tx, *tomorrow);
  tx.notices().note_run({now, sender->note(), *tomorrow});
  return sender->queued() > 0;
}

std::optional<std::string> statements_due_for(const nlohmann::json& stored,
                                              const std::optional<std::string>& statements_for,
                                              std::int64_t now) {
  const auto settings = settings_from_json(stored);
  if (!settings.statements) return std::nullopt;
  const auto today = company_today(settings, now);
  // The local date is split as text. Characters 8 and 9 are the day of the month: a day of 5 with
  // statement_day 10 is not due until the 10th. The first seven characters name the month.
  if (!today || std::stoi(today->substr(8, 2)) < settings.statement_day) return std::nullopt;
  const auto month = today->substr(0, 7);
  if (statements_for == month) return std::nullopt;
  return month;
}

bool run_statements_when_due(const NoticeServer& server, store::RecordTx& tx,
                             const std::string& company_id, std::int64_t now) {
  const auto row = tx.notices().settings();
  if (!row) return false;
  const auto month = statements_due_for(row->settings, row->statements_for, now);
  if (!month) return false;
  auto sender = sender_for(server, tx, company_id, *row, now);
  if (!sender) return false;
  // statements_due_for gave a month only after company_today found a date for settings read from
  // this same row, so `today` is dereferenced here without a check.
  queue_monthly_statements(*sender, tx, *month, *company_today(sender->settings(), now));
  // The month goes in the fourth field, with no reminder date.
  tx.notices().note_run({now, sender->note(), std::nullopt, *month});
  return sender->queued() > 0;
}

void send_statement_now(const NoticeServer& server, store::RecordTx& tx,
                        const std::string& company_id, const std::string& customer_id,
                        const std::string& request) {
  const auto customer = tx.get("customer", customer_id);
  if (!customer || customer->deleted) throw http::HttpError(404, msg::kNoCustomer);
  // A company with no settings row, or with settings that are not an object, is read as default
  // settings.
  const auto row = tx.notices().settings().value_or(store::NoticeSettingsRow{});
  const auto settings =
      settings_from_json(row.settings.is_object() ? row.settings : nlohmann::json::object());
  // The checks run in this order: customer missing or deleted (404), then no reply-to (409), no
  // notice address (409), and finally no sender or no local date, which also reports a missing
  // customer (404).
  if (settings.reply_to.empty()) throw http::HttpError(409, msg::kReplyToNeeded);
  const auto to = recipient_of(tx, customer_id, settings.language);
  if (!to) throw http::HttpError(409, msg::kNoNoticeAddress);
  const auto now = util::now_seconds();
  auto sender = sender_for(server, tx, company_id, row, now);
  const auto today = company_today(settings, now);
  if (!sender || !today) throw http::HttpError(404, msg::kNoCustomer);
  // The queue key is "request:" followed by the caller's request text; a limited outcome becomes a
  // 429.
  if (queue_statement(*sender, tx, *to, "request:" + request, *today) ==
      store::NoticeOutcome::limited)
    throw http::HttpError(429, msg::kDailyLimitHit);
}

}  // namespace rezevo::notices
