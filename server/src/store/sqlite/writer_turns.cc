/*
 * Hands out one write turn at a time. take returns at once when the turn is free; otherwise it
 * queues a ticket under its company and blocks until pass_on calls that ticket. pass_on runs when
 * a Turn ends and moves the turn to the front company of rotation_ and that company's oldest
 * ticket, or marks the turn free.
 */
#include "store/sqlite/writer_turns.h"

namespace rezevo::store::sqlite {

WriterTurns::Turn WriterTurns::take(const std::string& company_id) {
  std::unique_lock lock(mutex_);
  if (!busy_) {
    busy_ = true;
    holder_ = company_id;
    return Turn(*this);
  }
  const std::uint64_t ticket = ++last_ticket_;
  auto& queue = waiting_[company_id];
  // A company enters the rotation only with its first waiting writer and never while it holds the
  // turn, so it appears there at most once.
  if (queue.empty() && company_id != holder_) rotation_.push_back(company_id);
  queue.push_back(ticket);
  changed_.wait(lock, [&] { return called_ == ticket; });
  return Turn(*this);
}

std::size_t WriterTurns::waiting() {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const auto& [company, queue] : waiting_) n += queue.size();
  return n;
}

void WriterTurns::pass_on() {
  {
    std::lock_guard lock(mutex_);
    // The holder goes to the back, behind every company already waiting.
    if (waiting_.contains(holder_)) rotation_.push_back(holder_);
    if (rotation_.empty()) {
      busy_ = false;
      return;
    }
    holder_ = std::move(rotation_.front());
    rotation_.pop_front();
    auto found = waiting_.find(holder_);
    called_ = found->second.front();
    found->second.pop_front();
    if (found->second.empty()) waiting_.erase(found);
  }
  changed_.notify_all();
}

}  // namespace rezevo::store::sqlite
