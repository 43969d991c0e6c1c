// Making a PDF of a large model takes seconds of a processor and hundreds of
// megabytes, so at most one is made at a time for each company and only as
// many in all as the machine has processors (at least two). A request over
// either limit is refused at once (429) instead of waiting for its turn.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace rezevo::print {

class RenderSlots {
 public:
  explicit RenderSlots(std::size_t total) : total_(total) {}

  // Held while one PDF is made.
  class Slot {
   public:
    Slot(RenderSlots& slots, std::string company_id);
    Slot(Slot&& other) noexcept;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    Slot& operator=(Slot&&) = delete;
    ~Slot();

   private:
    RenderSlots* slots_;
    std::string company_id_;
  };

  // A slot for the company, or none when it has one already or all are taken.
  std::optional<Slot> try_take(const std::string& company_id);

 private:
  std::size_t total_;
  std::mutex mutex_;
  std::set<std::string> rendering_;  // company ids
};

// The processors of this machine, at least two.
std::size_t default_render_slots();

}  // namespace rezevo::print
