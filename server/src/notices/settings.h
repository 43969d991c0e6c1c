// A company's customer-notice settings: which notices are on, when reminders go and for what,
// the day of the month statements go,
// the company's time zone and customers' usual language, where replies go, the money symbol, the
// daily limit and the wording the company wrote in place of the defaults.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "http/json_body.h"
#include "notices/wording.h"

namespace rezevo::notices {

struct NoticeSettings {
  bool reminders = false;
  bool receipts = false;
  bool statements = false;         // the monthly run, for customers who owe
  std::int64_t statement_day = 1;  // of the month; on demand needs no setting
  std::string reminder_time = "18:00";
  std::string trigger = "worksheet";  // or "due": jobs due tomorrow, on a worksheet or not
  std::string time_zone = "Europe/London";
  std::string language = "en-GB";
  std::string reply_to;
  std::string currency = "£";
  std::int64_t daily_limit = 200;
  // Language, then kind: the company's own wording in place of the default.
  std::map<std::string, std::map<std::string, Wording>> wording;

  int reminder_minute() const;
  Wording wording_for(const std::string& language, const std::string& kind) const;
};

// As stored (already checked); a field missing takes its default.
NoticeSettings settings_from_json(const nlohmann::json& stored);
nlohmann::json settings_json(const NoticeSettings& settings);

// A request body, every rule checked; the body's finish() refuses what breaks one.
NoticeSettings read_settings(http::JsonBody& body);

// Every language's default wording of every notice, for the Settings screen to show.
nlohmann::json default_wordings();

}  // namespace rezevo::notices
