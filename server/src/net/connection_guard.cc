#include "net/connection_guard.h"

#include <algorithm>

namespace rezevo::net {

ConnectionGuard::Ticket::~Ticket() {
  if (guard_) guard_->release(address_);
}

std::optional<ConnectionGuard::Ticket> ConnectionGuard::admit(const std::string& address) {
  const auto& uncapped = limits_.uncapped_addresses;
  const bool capped = std::find(uncapped.begin(), uncapped.end(), address) == uncapped.end();
  std::lock_guard lock(mutex_);
  auto& open = open_[address];
  if (capped && open >= limits_.connections_per_client) return std::nullopt;
  ++open;
  return Ticket(*this, address);
}

void ConnectionGuard::release(const std::string& address) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(address);
  if (it == open_.end()) return;
  if (--it->second == 0) open_.erase(it);
}

}  // namespace rezevo::net
