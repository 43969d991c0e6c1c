// SQLite lets one writer in at a time and makes the others retry on a timer, so
// whoever retries at the right moment wins and a company pushing one change can
// wait behind hundreds of another's. Writers of one process take turns here
// instead: one at a time, the waiting companies served in rotation, each
// company's own writers first come first served. The company whose writer holds
// the turn rejoins the rotation only when that turn ends, so a company that
// starts waiting goes before the holder's next writer: it waits for at most one
// unit of work of each other company waiting.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace rezevo::store::sqlite {

class WriterTurns {
 public:
  // Held while one writer works; the next waiting writer goes on when it ends.
  class Turn {
   public:
    Turn() = default;
    Turn(WriterTurns& turns, std::string company_id)
        : turns_(&turns), company_(std::move(company_id)) {}
    Turn(Turn&& other) noexcept
        : turns_(std::exchange(other.turns_, nullptr)),
          company_(std::move(other.company_)),
          exclusive_(std::exchange(other.exclusive_, true)) {}
    Turn& operator=(Turn&& other) noexcept {
      if (this != &other) {
        end();
        turns_ = std::exchange(other.turns_, nullptr);
        company_ = std::move(other.company_);
        exclusive_ = std::exchange(other.exclusive_, true);
      }
      return *this;
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() { end(); }

    // Lets other companies' writers in now, while the company's own next writer waits
    // until this ends: for work after the commit that the company's writing made due.
    void let_others_in() {
      if (!turns_ || !exclusive_) return;
      exclusive_ = false;
      turns_->pass_on(true);
    }
    // Lets the next writer in now rather than when this goes.
    void end() {
      if (!turns_) return;
      auto* turns = std::exchange(turns_, nullptr);
      if (exclusive_)
        turns->pass_on(false);
      else
        turns->release(company_);
      exclusive_ = true;
    }

   private:
    WriterTurns* turns_ = nullptr;
    std::string company_;
    bool exclusive_ = true;  // holds the turn itself, not only the company's place
  };

  // Waits for the company's turn.
  Turn take(const std::string& company_id);
  // Writers waiting now.
  std::size_t waiting();

 private:
  // One waiting writer, woken alone when called: waking every waiter at each turn
  // would make the called one queue for a processor behind all the others.
  struct Waiter {
    std::condition_variable wake;
    bool called = false;
  };

  // The holder's turn ends; with `keep_company`, its company's writers still wait.
  void pass_on(bool keep_company);
  void release(const std::string& company_id);
  // Under the lock: wakes the next writer in rotation, or leaves the turn free.
  void call_next();

  std::mutex mutex_;
  bool busy_ = false;
  std::string holder_;  // the company whose writer holds the turn, while busy_
  std::unordered_map<std::string, std::deque<Waiter*>> waiting_;  // by company, in order
  std::unordered_set<std::string> kept_;  // companies whose writers wait for let_others_in's end
  // Companies with a writer waiting, next served first; never the holder's nor a kept one.
  std::deque<std::string> rotation_;
};

}  // namespace rezevo::store::sqlite
