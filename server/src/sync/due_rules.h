// The next-due rules: where a job's next visit falls after a visit done or not done, and what a
// visit costs on a given day. Devices apply the same rules to show a provisional result at once;
// the server's result is the one that counts, so both must agree for the same inputs.
//
// A job is its record's fields as a JSON object (`frequency_weeks`, `is_oneoff`, `price_pence`,
// `day_price_pence`, `day_price_date`, ...). Dates are YYYY-MM-DD texts.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rezevo::sync {

// The date `weeks` times seven calendar days after `base` (YYYY-MM-DD), kept inside the
// four-digit years; none for an unreadable base.
std::optional<std::string> add_weeks_to(std::string_view base, std::int64_t weeks);

// The job's frequency in weeks: `frequency_weeks` when set and not zero and the job is not a
// one-off; none otherwise.
std::optional<std::int64_t> job_frequency(const nlohmann::json& job);

// The next due date after a visit done on `date`: the date plus the frequency; none for a
// one-off job, a job without a frequency or an unreadable date.
std::optional<std::string> next_after_done(const nlohmann::json& job, std::string_view date);

// The next due date after a visit not done on `date`. Counted from the work day exactly as for a
// visit done; the job's current next due does not change the result.
std::optional<std::string> next_after_skip(const nlohmann::json& job, std::string_view date);

// The job's price on `date`: the one-day price when it is set for exactly that date, else
// `price_pence`; a missing value counts as 0.
std::int64_t price_on(const nlohmann::json& job, std::string_view date);

}  // namespace rezevo::sync
