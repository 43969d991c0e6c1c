// The next-due rules against the case table the client's rules run too
// (tests/shared/due-rules.json), so both sides give the same dates, up to and past 9999-12-31.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "sync/due_rules.h"

namespace rezevo::sync {
namespace {

using nlohmann::json;

json cases() {
  std::ifstream in(REZEVO_DUE_RULE_CASES);
  if (!in) throw std::runtime_error("cannot read " + std::string(REZEVO_DUE_RULE_CASES));
  return json::parse(in);
}

// A result as the table writes it: a date, or null for none.
template <typename T>
json as_json(const std::optional<T>& value) {
  return value ? json(*value) : json();
}

TEST(DueRuleCases, AddWeeks) {
  const json table = cases();
  ASSERT_FALSE(table.at("add_weeks").empty());
  for (const json& c : table.at("add_weeks")) {
    SCOPED_TRACE(c.at("why").get<std::string>());
    const auto base = c.at("base").get<std::string>();
    EXPECT_EQ(as_json(add_weeks_to(base, c.at("weeks").get<std::int64_t>())), c.at("expected"))
        << base << " + " << c.at("weeks");
  }
}

TEST(DueRuleCases, FrequencyDoneAndNotDone) {
  const json table = cases();
  ASSERT_FALSE(table.at("next_due").empty());
  for (const json& c : table.at("next_due")) {
    SCOPED_TRACE(c.at("why").get<std::string>());
    const auto date = c.at("date").get<std::string>();
    EXPECT_EQ(as_json(job_frequency(c.at("job"))), c.at("freq"));
    EXPECT_EQ(as_json(next_after_done(c.at("job"), date)), c.at("complete"));
    EXPECT_EQ(as_json(next_after_skip(c.at("job"), date)), c.at("skip"));
  }
}

TEST(DueRuleCases, CountsTooLargeForAnyCalendarLandOnAnEnd) {
  constexpr auto kMost = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(add_weeks_to("2025-01-01", kMost), "9999-12-31");
  EXPECT_EQ(add_weeks_to("2025-01-01", -kMost), "0000-01-01");
}

}  // namespace
}  // namespace rezevo::sync
