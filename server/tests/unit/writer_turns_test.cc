// Writers of the SQLite store take turns: a company with one change waiting goes
// next, not after every change another company has queued, nor after the next
// change of the company whose writer is at work.
#include "store/sqlite/writer_turns.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rezevo::store::sqlite {
namespace {

struct Case {
  const char* name;
  std::string holder;                 // the company whose writer holds the turn meanwhile
  std::vector<std::string> arrivals;  // companies, in the order their writers start waiting
  std::vector<std::string> served;    // the order they are let in
};

TEST(WriterTurns, WaitingCompaniesAreServedInRotation) {
  const Case cases[] = {
      {"one company keeps its order", "z", {"a1", "a2", "a3"}, {"a1", "a2", "a3"}},
      {"a quiet company behind a flood goes second",
       "z",
       {"a1", "a2", "a3", "b1"},
       {"a1", "b1", "a2", "a3"}},
      {"three companies alternate",
       "z",
       {"a1", "a2", "b1", "b2", "c1"},
       {"a1", "b1", "c1", "a2", "b2"}},
      // The holder's company has just had its turn, so the others' go before its next one.
      {"a quiet company goes before the holder's next writer",
       "a",
       {"a2", "a3", "b1"},
       {"b1", "a2", "a3"}},
      {"companies that wait while the holder works go in their order",
       "a",
       {"a2", "b1", "c1", "b2"},
       {"b1", "c1", "a2", "b2"}},
      {"the holder's company alone goes on", "a", {"a2", "a3"}, {"a2", "a3"}},
  };
  for (const auto& c : cases) {
    WriterTurns turns;
    std::mutex mutex;
    std::vector<std::string> served;
    auto held = turns.take(c.holder);
    std::vector<std::jthread> writers;
    for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
      const std::string who = c.arrivals[i];
      writers.emplace_back([&turns, &mutex, &served, who] {
        auto turn = turns.take(who.substr(0, 1));
        std::lock_guard lock(mutex);
        served.push_back(who);
      });
      while (turns.waiting() != i + 1) std::this_thread::yield();
    }
    held.end();
    writers.clear();
    EXPECT_EQ(served, c.served) << c.name;
    EXPECT_EQ(turns.waiting(), 0U) << c.name;
  }
}

TEST(WriterTurns, AnEndedTurnLetsTheNextWriterInAtOnce) {
  WriterTurns turns;
  auto first = turns.take("a");
  first.end();
  first.end();  // ending twice passes nothing on twice
  auto second = turns.take("b");
  std::jthread third([&turns] { auto turn = turns.take("c"); });
  while (turns.waiting() != 1) std::this_thread::yield();
  second = WriterTurns::Turn();  // a replaced turn ends
  third.join();
  EXPECT_EQ(turns.waiting(), 0U);
}

}  // namespace
}  // namespace rezevo::store::sqlite
