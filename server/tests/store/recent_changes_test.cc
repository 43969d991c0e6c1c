// The recent changes a PostgreSQL server process answers pulls from: which pulls it may answer,
// and that what it answers is what the database's snapshot would give.
#include "store/postgres/recent_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rezevo::store::postgres {
namespace {

const std::vector<std::string> kAll{"customer", "job"};

RecentChange change(std::int64_t seq, const std::string& uuid, std::int64_t first_seq,
                    bool deleted = false, const std::string& entity = "customer") {
  return {PulledRecord{entity, uuid, seq, seq, deleted ? "null" : "{}", deleted, "u", "t"},
          first_seq};
}

PullWindow from(std::int64_t since, std::int64_t limit = 100) {
  return {since, limit, since, 1 << 30};
}

// "uuid@seq" for each change of the page, then where the next page starts.
std::string text(const std::optional<PullPage>& page) {
  if (!page) return "not held";
  std::string out;
  for (const auto& c : page->changes) out += c.uuid + "@" + std::to_string(c.seq) + " ";
  return out + (page->more ? "more from " : "done at ") + std::to_string(page->next_since);
}

// Epoch 1: a, b, c at 1-3 in one commit; b again at 4; a deleted at 5 (a tombstone of a record
// first stored at 1); d, first stored at 6, and a job at 7 in the third.
void fill(RecentChanges& recent) {
  recent.add("co", 1, 0, 3, {change(1, "a", 1), change(2, "b", 2), change(3, "c", 3)});
  recent.add("co", 1, 3, 5, {change(4, "b", 2), change(5, "a", 1, true)});
  recent.add("co", 1, 5, 7, {change(6, "d", 6), change(7, "j", 7, false, "job")});
}

TEST(RecentChanges, AnswersAPullAsTheSnapshotWouldOrSaysItCannot) {
  struct Case {
    const char* what;
    std::int64_t epoch;
    std::int64_t last_seq;
    PullWindow window;
    std::vector<std::string> entities;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"from the start: a record changed again goes out once, at its latest seq, and no tombstone "
       "of one the device never held",
       1, 7, from(0), kAll, "c@3 b@4 d@6 j@7 done at 7"},
      {"from a cursor inside the window", 1, 7, from(4), kAll, "a@5 d@6 j@7 done at 7"},
      {"a snapshot taken before a later change sees the record as it was then", 1, 3, from(0), kAll,
       "a@1 b@2 c@3 done at 3"},
      {"a snapshot between two changes of a record", 1, 4, from(1), kAll, "c@3 b@4 done at 4"},
      {"only the entities asked for", 1, 7, from(0), {"job"}, "j@7 done at 7"},
      {"a page full at the limit says where the next starts", 1, 7, from(0, 2), kAll,
       "c@3 b@4 more from 4"},
      {"a tombstone of a record stored after the round began and deleted before it is left out",
       1,
       7,
       {0, 100, 0, 6},
       kAll,
       "c@3 b@4 d@6 j@7 done at 7"},
      {"... but goes out when deleted after the round's first page",
       1,
       7,
       {0, 100, 0, 4},
       kAll,
       "c@3 b@4 a@5 d@6 j@7 done at 7"},
      {"... and when the device held the record",
       1,
       7,
       {0, 100, 1, 6},
       kAll,
       "c@3 b@4 a@5 d@6 j@7 done at 7"},
      {"a snapshot past the window: another process committed since", 1, 8, from(5), kAll,
       "not held"},
      {"another epoch", 2, 7, from(5), kAll, "not held"},
  };
  RecentChanges recent;
  fill(recent);
  for (const auto& c : cases)
    EXPECT_EQ(text(recent.page("co", c.epoch, c.last_seq, c.window, c.entities)), c.expected)
        << c.what;
  EXPECT_EQ(text(recent.page("other", 1, 7, from(0), kAll)), "not held") << "another company";
}

TEST(RecentChanges, AWindowRestartsAfterAGapAndForgetsItsOldestChanges) {
  RecentChanges recent;
  fill(recent);
  // Another process committed 8 and 9: the window starts again after them.
  recent.add("co", 1, 9, 10, {change(10, "e", 10)});
  EXPECT_EQ(text(recent.page("co", 1, 10, from(7), kAll)), "not held");
  EXPECT_EQ(text(recent.page("co", 1, 10, from(9), kAll)), "e@10 done at 10");

  // A new epoch starts it again too, even when the seqs follow on.
  recent.add("co", 2, 10, 11, {change(11, "f", 11)});
  EXPECT_EQ(text(recent.page("co", 2, 11, from(9), kAll)), "not held");
  EXPECT_EQ(text(recent.page("co", 2, 11, from(10), kAll)), "f@11 done at 11");

  // Kept to three changes: the oldest go, and the window starts after them.
  RecentChanges small(3);
  small.add("co", 1, 0, 3, {change(1, "a", 1), change(2, "b", 2), change(3, "c", 3)});
  small.add("co", 1, 3, 5, {change(4, "a", 1), change(5, "d", 5)});
  EXPECT_EQ(text(small.page("co", 1, 5, from(1), kAll)), "not held");
  EXPECT_EQ(text(small.page("co", 1, 5, from(2), kAll)), "c@3 a@4 d@5 done at 5");

  small.forget("co");
  EXPECT_EQ(text(small.page("co", 1, 5, from(2), kAll)), "not held");
}

TEST(RecentChanges, KeepsTheCompaniesThatCommittedLast) {
  RecentChanges recent(100, 2);
  recent.add("a", 1, 0, 1, {change(1, "x", 1)});
  recent.add("b", 1, 0, 1, {change(1, "x", 1)});
  recent.add("a", 1, 1, 2, {change(2, "y", 2)});
  recent.add("c", 1, 0, 1, {change(1, "x", 1)});
  EXPECT_EQ(text(recent.page("b", 1, 1, from(0), kAll)), "not held");
  EXPECT_EQ(text(recent.page("a", 1, 2, from(0), kAll)), "x@1 y@2 done at 2");
  EXPECT_EQ(text(recent.page("c", 1, 1, from(0), kAll)), "x@1 done at 1");
}

}  // namespace
}  // namespace rezevo::store::postgres
