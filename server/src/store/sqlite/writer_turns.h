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
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace rezevo::store::sqlite {

class WriterTurns {
 public:
  // Held while one writer works; the next waiting writer goes on when it ends.
  class Turn {
   public:
    Turn() = default;
    explicit Turn(WriterTurns& turns) : turns_(&turns) {}
    Turn(Turn&& other) noexcept : turns_(std::exchange(other.turns_, nullptr)) {}
    Turn& operator=(Turn&& other) noexcept {
      if (this != &other) {
        end();
        turns_ = std::exchange(other.turns_, nullptr);
      }
      return *this;
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() { end(); }

    // Lets the next writer in now rather than when this goes.
    void end() {
      if (turns_) std::exchange(turns_, nullptr)->pass_on();
    }

   private:
    WriterTurns* turns_ = nullptr;
  };

  // Waits for the company's turn.
  Turn take(const std::string& company_id);
  // Writers waiting now.
  std::size_t waiting();

 private:
  void pass_on();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool busy_ = false;
  std::string holder_;  // the company whose writer holds the turn, while busy_
  std::uint64_t last_ticket_ = 0;
  std::uint64_t called_ = 0;  // the ticket whose writer may go on
  std::unordered_map<std::string, std::deque<std::uint64_t>> waiting_;  // by company, in order
  // Companies with a writer waiting, next served first; never the holder's.
  std::deque<std::string> rotation_;
};

}  // namespace rezevo::store::sqlite
