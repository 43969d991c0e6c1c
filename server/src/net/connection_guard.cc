/*
 * Counts, per client, the connections it holds and the requests it is sending, all under one
 * mutex. admit and start_sending hand out Tickets whose destructor calls release to undo the
 * count. Entries are erased when their count reaches zero, so the maps hold only clients with
 * something open.
 */
#include "net/connection_guard.h"

#include <algorithm>

namespace rezevo::net {

ConnectionGuard::Ticket::~Ticket() {
  if (guard_) guard_->release(count_, client_);
}

bool ConnectionGuard::capped(const std::string& client) const {
  const auto& uncapped = limits_.uncapped_addresses;
  return std::find(uncapped.begin(), uncapped.end(), client) == uncapped.end();
}

std::optional<ConnectionGuard::Ticket> ConnectionGuard::admit(const std::string& client) {
  const bool limited = capped(client);
  std::lock_guard lock(mutex_);
  auto& open = open_[client];
  // Uncapped clients are still counted, so release finds their entries, but they are never
  // refused.
  if (limited && open >= limits_.connections_per_client) return std::nullopt;
  ++open;
  return Ticket(*this, Count::connections, client);
}

std::optional<ConnectionGuard::Ticket> ConnectionGuard::start_sending(const std::string& client,
                                                                      Refusal& refusal) {
  const bool limited = capped(client);
  std::lock_guard lock(mutex_);
  auto& sending = sending_[client];
  if (limited && sending >= limits_.sending_per_client) {
    refusal = Refusal::client_busy;
  } else if (sending > 0 && sending_in_all_ >= limits_.sending_in_all) {
    refusal = Refusal::server_busy;
  } else {
    ++sending;
    ++sending_in_all_;
    return Ticket(*this, Count::sending, client);
  }
  // The lookup above may have just created a zero entry, so a refusal erases it.
  if (sending == 0) sending_.erase(client);
  return std::nullopt;
}

void ConnectionGuard::release(Count count, const std::string& client) {
  std::lock_guard lock(mutex_);
  auto& counts = count == Count::connections ? open_ : sending_;
  // The server-wide total is lowered before the client lookup, even when the client entry is not
  // found.
  if (count == Count::sending) --sending_in_all_;
  const auto it = counts.find(client);
  if (it == counts.end()) return;
  if (--it->second == 0) counts.erase(it);
}

}  // namespace rezevo::net
