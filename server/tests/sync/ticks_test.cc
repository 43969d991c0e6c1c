/*
 * Tests the tick rules directly, without a server. job_frequency, price_on and the next-due
 * functions read a job's fields. complete_tick fills in a device's tick from its job, the previous
 * due date and who sent it. effective_next picks the next due date from a job and its ticks. The
 * worked dates count whole calendar days, so month ends, year ends and the clock change make no
 * difference.
 */
#include "sync/ticks.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sync/due_rules.h"

namespace rezevo::sync {
namespace {

using nlohmann::json;

const json kWeekly4 = {
    {"customer", "c1"}, {"frequency_weeks", 4}, {"price_pence", 1500}, {"next_due", "2026-01-20"}};
// kOneOff carries a frequency, but is_oneoff makes job_frequency report none.
const json kOneOff = {
    {"customer", "c1"}, {"is_oneoff", true}, {"frequency_weeks", 4}, {"price_pence", 9000}};
const json kDayPrice = {{"customer", "c2"},
                        {"frequency_weeks", 1},
                        {"price_pence", 1200},
                        {"day_price_pence", 800},
                        {"day_price_date", "2026-12-29"}};
// This job has neither a frequency nor a price, so it exercises the empty cases.
const json kNoFrequency = {{"customer", "c1"}};

TEST(DueRules, FrequencyAndPrice) {
  EXPECT_EQ(job_frequency(kWeekly4), 4);
  EXPECT_EQ(job_frequency(kOneOff), std::nullopt);
  EXPECT_EQ(job_frequency(kNoFrequency), std::nullopt);
  // A frequency of 0 counts as none.
  EXPECT_EQ(job_frequency(json{{"frequency_weeks", 0}}), std::nullopt);

  EXPECT_EQ(price_on(kDayPrice, "2026-12-29"), 800);
  EXPECT_EQ(price_on(kDayPrice, "2026-12-30"), 1200);
  EXPECT_EQ(price_on(kNoFrequency, "2026-12-30"), 0);
  // On its date, a day price of 0 still applies instead of price_pence 5, so the result is 0.
  EXPECT_EQ(
      price_on(json{{"day_price_pence", 0}, {"day_price_date", "2026-01-01"}, {"price_pence", 5}},
               "2026-01-01"),
      0);

  // 2026-01-30 plus 4 weeks gives 2026-02-27. A skip with no chosen date gives the same result.
  EXPECT_EQ(next_after_done(kWeekly4, "2026-01-30"), "2026-02-27");
  EXPECT_EQ(next_after_skip(kWeekly4, "2026-01-30"), next_after_done(kWeekly4, "2026-01-30"));
  EXPECT_EQ(next_after_done(kOneOff, "2026-01-30"), std::nullopt);
  EXPECT_EQ(next_after_done(kNoFrequency, "2026-01-30"), std::nullopt);
}

// Each case shows one rule. Staff's chosen new_next is dropped on a done tick; for example,
// 2026-12-21 plus 28 days gives 2027-01-18 instead of 2027-03-01. On a skip, a chosen date after
// the work day is kept, but one on the work day falls back to the rule. An admin's chosen date
// always stands. prev_due comes from the argument only, never from the job's own next_due.
TEST(Ticks, ServerCompletesEachTick) {
  struct Case {
    const char* what;
    json job;
    json sent;  // the device's patch
    bool admin;
    std::optional<std::string> prev_due;
    json expected;  // amount_pence, new_next (null: none), prev_due (null: none)
  };
  const Case cases[] = {
      {"done across a month end",
       kWeekly4,
       {{"kind", "complete"}, {"entry_date", "2026-01-30"}},
       false,
       "2026-01-20",
       {{"amount_pence", 1500}, {"new_next", "2026-02-27"}, {"prev_due", "2026-01-20"}}},
      {"worker's chosen date on a done tick is ignored",
       kWeekly4,
       {{"kind", "complete"}, {"entry_date", "2026-12-21"}, {"new_next", "2027-03-01"}},
       false,
       std::nullopt,
       {{"amount_pence", 1500}, {"new_next", "2027-01-18"}, {"prev_due", nullptr}}},
      {"admin's chosen date stands",
       kWeekly4,
       {{"kind", "complete"}, {"entry_date", "2026-12-21"}, {"new_next", "2027-03-01"}},
       true,
       "2026-12-01",
       {{"amount_pence", 1500}, {"new_next", "2027-03-01"}, {"prev_due", "2026-12-01"}}},
      {"one-day price across a year end",
       kDayPrice,
       {{"kind", "complete"}, {"entry_date", "2026-12-29"}},
       true,
       std::nullopt,
       {{"amount_pence", 800}, {"new_next", "2027-01-05"}, {"prev_due", nullptr}}},
      {"done across the summer-time change",
       kDayPrice,
       {{"kind", "complete"}, {"entry_date", "2026-03-25"}},
       false,
       std::nullopt,
       {{"amount_pence", 1200}, {"new_next", "2026-04-01"}, {"prev_due", nullptr}}},
      {"one-off done has no next due",
       kOneOff,
       {{"kind", "complete"}, {"entry_date", "2026-06-01"}},
       false,
       "2026-06-01",
       {{"amount_pence", 9000}, {"new_next", nullptr}, {"prev_due", "2026-06-01"}}},
      {"skip charges nothing, counted from the work day",
       kWeekly4,
       {{"kind", "skip"}, {"entry_date", "2026-01-30"}},
       false,
       "2026-01-20",
       {{"amount_pence", 0}, {"new_next", "2026-02-27"}, {"prev_due", "2026-01-20"}}},
      {"skip with a later chosen date keeps it, for staff too",
       kWeekly4,
       {{"kind", "skip"}, {"entry_date", "2026-01-30"}, {"new_next", "2026-02-03"}},
       false,
       std::nullopt,
       {{"amount_pence", 0}, {"new_next", "2026-02-03"}, {"prev_due", nullptr}}},
      {"skip with a chosen date on the work day follows the rule",
       kWeekly4,
       {{"kind", "skip"}, {"entry_date", "2026-01-30"}, {"new_next", "2026-01-30"}},
       true,
       std::nullopt,
       {{"amount_pence", 0}, {"new_next", "2026-02-27"}, {"prev_due", nullptr}}},
      {"one-off skip has no next due",
       kOneOff,
       {{"kind", "skip"}, {"entry_date", "2026-06-01"}},
       false,
       std::nullopt,
       {{"amount_pence", 0}, {"new_next", nullptr}, {"prev_due", nullptr}}},
  };
  for (const Case& c : cases) {
    json event = c.sent;
    event["job"] = "j1";
    event["worksheet"] = "w1";
    // amount_pence and customer start with wrong values, so the checks prove that complete_tick
    // overwrites them.
    event["amount_pence"] = 99;  // whatever a device sends, the server works it out
    event["customer"] = "someone else";
    complete_tick(event, c.sent, c.job, c.prev_due, TickAuthor{"u7", c.admin});
    EXPECT_EQ(event["customer"], c.job["customer"]) << c.what;
    EXPECT_EQ(event["actor"], "u7") << c.what;
    EXPECT_EQ(event["amount_pence"], c.expected["amount_pence"]) << c.what;
    // value() gives null when the key is absent, so a null expectation means complete_tick left
    // the key out.
    EXPECT_EQ(event.value("new_next", json()), c.expected["new_next"]) << c.what;
    EXPECT_EQ(event.value("prev_due", json()), c.expected["prev_due"]) << c.what;
  }
}

TEST(Ticks, EffectiveNextIsTheLatestTickNotSignedOff) {
  const json job = {{"next_due", "2026-03-01"}};
  EXPECT_EQ(effective_next(job, {}), "2026-03-01");
  EXPECT_EQ(effective_next(json::object(), {}), std::nullopt);
  // Latest by date, then by seq; signed-off ticks no longer count.
  const std::vector<TickView> ticks = {
      {"2026-02-10", 5, "2026-03-10", false},
      {"2026-02-12", 3, "2026-03-12", false},
      {"2026-02-12", 4, "2026-03-20", false},
      {"2026-02-20", 9, "2026-03-30", true},
  };
  // Of the unsigned ticks, two share the latest date, 2026-02-12. seq 4 beats seq 3, giving
  // 2026-03-20. The later 2026-02-20 tick is signed off and is ignored.
  EXPECT_EQ(effective_next(job, ticks), "2026-03-20");
  // The latest tick of a one-off job has no next due, whatever the job says.
  EXPECT_EQ(effective_next(job, {{"2026-02-01", 1, std::nullopt, false}}), std::nullopt);
  // When the only tick is signed off, the job's own next_due applies.
  EXPECT_EQ(effective_next(job, {{"2026-02-01", 1, "2026-04-01", true}}), "2026-03-01");
}

}  // namespace
}  // namespace rezevo::sync
