/*
 * Works out schedule results from a job's JSON fields. next_after_done adds the job's frequency in
 * weeks to the work date by parsing and formatting it with the civil-date helpers, next_after_skip
 * hands straight to it, and price_on chooses the day's price.
 */
#include "sync/due_rules.h"

#include <nlohmann/json.hpp>

#include "sync/civil_date.h"
#include "sync/json_fields.h"

namespace rezevo::sync {

std::optional<std::string> add_weeks_to(std::string_view base, std::int64_t weeks) {
  const auto day = parse_date(base);
  if (!day) return std::nullopt;
  return format_date(add_weeks(*day, weeks));
}

std::optional<std::int64_t> job_frequency(const nlohmann::json& job) {
  if (bool_field(job, "is_oneoff")) return std::nullopt;
  const auto weeks = int_field(job, "frequency_weeks");
  // A zero frequency counts as a missing one, so such a job gets no next due date.
  if (!weeks || *weeks == 0) return std::nullopt;
  return weeks;
}

std::optional<std::string> next_after_done(const nlohmann::json& job, std::string_view date) {
  const auto weeks = job_frequency(job);
  return weeks ? add_weeks_to(date, *weeks) : std::nullopt;
}

std::optional<std::string> next_after_skip(const nlohmann::json& job, std::string_view date) {
  return next_after_done(job, date);
}

std::int64_t price_on(const nlohmann::json& job, std::string_view date) {
  const auto day_price = int_field(job, "day_price_pence");
  const auto day_date = text_field(job, "day_price_date");
  // With price_pence 2500 and a day price of 3000 for one date, that date costs 3000 and every
  // other date costs 2500.
  if (day_price && day_date && *day_date == date) return *day_price;
  return int_field(job, "price_pence").value_or(0);
}

}  // namespace rezevo::sync
