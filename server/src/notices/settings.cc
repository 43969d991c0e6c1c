/*
 * Checks, stores and reads back a company's notice settings. read_settings starts from defaults,
 * checks each request field against its rule and rejects broken fields through the body.
 * settings_from_json and settings_json convert to and from the stored JSON. Both reading paths
 * share read_wording, so only wording that differs from the default is kept, and wording_for falls
 * back to the default for any language and kind the company left alone.
 */
#include "notices/settings.h"

#include <nlohmann/json.hpp>

#include "http/messages.h"
#include "notices/local_time.h"
#include "notices/messages.h"
#include "sync/json_fields.h"
#include "util/text.h"

namespace rezevo::notices {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxSubject = 200;
constexpr std::size_t kMaxBody = 5000;
constexpr std::int64_t kMaxDailyLimit = 5000;
constexpr std::int64_t kLastStatementDay = 28;  // a day every month has

// Accepts only the exact form HH:MM; "18:00" gives 1080, while "7:30", "24:00" and "12:60" give
// nothing.
std::optional<int> minute_of(const std::string& hh_mm) {
  if (hh_mm.size() != 5 || hh_mm[2] != ':') return std::nullopt;
  for (const std::size_t i : {0u, 1u, 3u, 4u})
    if (!std::isdigit(static_cast<unsigned char>(hh_mm[i]))) return std::nullopt;
  const int hours = (hh_mm[0] - '0') * 10 + (hh_mm[1] - '0');
  const int minutes = (hh_mm[3] - '0') * 10 + (hh_mm[4] - '0');
  // Each part is two digits and so never negative; with these upper bounds the result stays within
  // 0 to 1439.
  if (hours > 23 || minutes > 59) return std::nullopt;
  return hours * 60 + minutes;
}

// Wording must be an object with a string subject and a string body. The subject must be
// non-blank, free of line breaks and at most 200 characters; the body may have at most 5000. Both
// must be storable text, and lengths count characters, not bytes.
bool good_wording(const json& w) {
  if (!w.is_object()) return false;
  const auto subject = w.find("subject");
  const auto body = w.find("body");
  if (subject == w.end() || body == w.end() || !subject->is_string() || !body->is_string())
    return false;
  const auto& s = subject->get_ref<const std::string&>();
  const auto& b = body->get_ref<const std::string&>();
  return util::is_storable_text(s) && util::is_storable_text(b) && !util::trim(s).empty() &&
         util::char_count(s) <= kMaxSubject && util::char_count(b) <= kMaxBody &&
         s.find_first_of("\r\n") == std::string::npos;
}

// Only wording that differs from the default is kept, so a later change of a default reaches
// every company that never changed it.
void read_wording(const json& given, NoticeSettings& out, bool& ok) {
  if (!given.is_object()) {
    ok = false;
    return;
  }
  for (const auto& [language, kinds] : given.items()) {
    // A bad language or kind marks the whole wording as failed, but the loop goes on, so the valid
    // entries still land in out.
    if (!is_language(language) || !kinds.is_object()) {
      ok = false;
      continue;
    }
    for (const auto& [kind, w] : kinds.items()) {
      if (!is_kind(kind) || !good_wording(w)) {
        ok = false;
        continue;
      }
      Wording wording{w.at("subject").get<std::string>(), w.at("body").get<std::string>()};
      const auto standard = default_wording(language, kind);
      // Because of this check, an entry the company set back to the default text is left out of
      // out.
      if (wording.subject != standard.subject || wording.body != standard.body)
        out.wording[language][kind] = std::move(wording);
    }
  }
}

}  // namespace

int NoticeSettings::reminder_minute() const {
  // A stored time that does not parse falls back to 18:00, which is minute 1080.
  return minute_of(reminder_time).value_or(18 * 60);
}

Wording NoticeSettings::wording_for(const std::string& lang, const std::string& kind) const {
  // Looks up the language and then the kind; a missing language and a missing kind both end in the
  // default wording.
  if (const auto l = wording.find(lang); l != wording.end())
    if (const auto k = l->second.find(kind); k != l->second.end()) return k->second;
  return default_wording(lang, kind);
}

NoticeSettings settings_from_json(const json& stored) {
  NoticeSettings s;
  // Each fallback is the struct's own initial value, so the defaults live only in the header.
  s.reminders = stored.value("reminders", s.reminders);
  s.receipts = stored.value("receipts", s.receipts);
  s.statements = stored.value("statements", s.statements);
  s.statement_day = stored.value("statement_day", s.statement_day);
  s.reminder_time = stored.value("reminder_time", s.reminder_time);
  s.trigger = stored.value("trigger", s.trigger);
  s.time_zone = stored.value("time_zone", s.time_zone);
  s.language = stored.value("language", s.language);
  s.reply_to = stored.value("reply_to", s.reply_to);
  s.currency = stored.value("currency", s.currency);
  s.daily_limit = stored.value("daily_limit", s.daily_limit);
  bool ok = true;
  // Stored entries that fail the wording rules are skipped here, which leaves their defaults in
  // place.
  if (const auto w = stored.find("wording"); w != stored.end()) read_wording(*w, s, ok);
  return s;
}

// Every field is written, wording as an object even when it is empty, so the stored form always
// has each key.
json settings_json(const NoticeSettings& s) {
  json wording = json::object();
  for (const auto& [language, kinds] : s.wording)
    for (const auto& [kind, w] : kinds)
      wording[language][kind] = {{"subject", w.subject}, {"body", w.body}};
  return {{"reminders", s.reminders},         {"receipts", s.receipts},
          {"statements", s.statements},       {"statement_day", s.statement_day},
          {"reminder_time", s.reminder_time}, {"trigger", s.trigger},
          {"time_zone", s.time_zone},         {"language", s.language},
          {"reply_to", s.reply_to},           {"currency", s.currency},
          {"daily_limit", s.daily_limit},     {"wording", std::move(wording)}};
}

NoticeSettings read_settings(http::JsonBody& body) {
  NoticeSettings s;
  // A missing flag means off, whereas each optional field below keeps its default when absent.
  s.reminders = body.optional_flag("reminders").value_or(false);
  s.receipts = body.optional_flag("receipts").value_or(false);
  s.statements = body.optional_flag("statements").value_or(false);
  if (const auto* day = body.value("statement_day")) {
    const auto n = sync::whole_number(*day);
    // A present value that is not a whole number from 1 to 28 is rejected, for example 0 or 29;
    // when absent, the day stays 1.
    if (n && *n >= 1 && *n <= kLastStatementDay)
      s.statement_day = *n;
    else
      body.reject("statement_day", msg::kStatementDayRule);
  }
  if (const auto time = body.optional_text("reminder_time")) {
    if (minute_of(*time))
      s.reminder_time = *time;
    else
      body.reject("reminder_time", msg::kTimeRule);
  }
  if (const auto trigger = body.optional_text("trigger")) {
    // Only the two triggers the header names are accepted.
    if (*trigger == "worksheet" || *trigger == "due")
      s.trigger = *trigger;
    else
      body.reject("trigger", msg::kTriggerRule);
  }
  if (const auto zone = body.optional_text("time_zone")) {
    if (is_time_zone(*zone))
      s.time_zone = *zone;
    else
      body.reject("time_zone", msg::kUnknownTimeZone);
  }
  if (const auto language = body.optional_text("language")) {
    if (is_language(*language))
      s.language = *language;
    else
      body.reject("language", msg::kUnknownLanguage);
  }
  // reply_to is trimmed; a blank value is allowed only while reminders, receipts and statements
  // are all off.
  const auto reply_to = util::trim(body.optional_text("reply_to").value_or(""));
  if (!reply_to.empty() && !util::is_valid_email(reply_to))
    body.reject("reply_to", http::msg::kInvalidEmail);
  else if (reply_to.empty() && (s.reminders || s.receipts || s.statements))
    body.reject("reply_to", msg::kReplyToNeeded);
  // Assigned even when rejected; finish() then decides whether the request stands.
  s.reply_to = reply_to;
  if (const auto currency = body.optional_text("currency")) {
    const auto symbol = util::trim(*currency);
    // The trimmed symbol must come back unchanged from mail_safe_phrase and be at most 8
    // characters, for example "£".
    if (!symbol.empty() && util::char_count(symbol) <= 8 && util::is_storable_text(symbol) &&
        util::mail_safe_phrase(symbol) == symbol)
      s.currency = symbol;
    else
      body.reject("currency", msg::kCurrencyRule);
  }
  if (const auto* limit = body.value("daily_limit")) {
    const auto n = sync::whole_number(*limit);
    if (n && *n >= 1 && *n <= kMaxDailyLimit)
      s.daily_limit = *n;
    else
      body.reject("daily_limit", msg::kDailyLimitRule);
  }
  if (const auto* wording = body.value("wording")) {
    bool ok = true;
    read_wording(*wording, s, ok);
    if (!ok) body.reject("wording", msg::kWordingRule);
  }
  // Runs once, after every field has been checked; as the header says, it refuses a body that
  // broke any rule.
  body.finish();
  return s;
}

// Keyed by language and then kind, the same shape as the stored wording, with one subject and body
// for each pair.
json default_wordings() {
  json out = json::object();
  for (const auto language : kLanguages)
    for (const auto kind : kKinds) {
      const auto w = default_wording(language, kind);
      out[std::string(language)][std::string(kind)] = {{"subject", w.subject}, {"body", w.body}};
    }
  return out;
}

}  // namespace rezevo::notices
