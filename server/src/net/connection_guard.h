// Keeps slow or greedy clients from holding the server. Every connection
// waits for a worker thread of a fixed pool, so each client address may hold
// only a few connections at once, and each request must arrive whole (its
// headers within a few seconds, its body at a modest rate) or its connection
// is closed: a client sending a byte every few seconds gains nothing from the
// per-read timeout. Addresses of trusted reverse proxies are not capped,
// since every client behind them shares them.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rezevo::net {

struct GuardLimits {
  std::size_t connections_per_client = 24;
  std::chrono::milliseconds header_time{10'000};
  // The body may take this much longer per byte announced (about 16 KB/s).
  std::chrono::microseconds body_time_per_kib{62'500};
  std::vector<std::string> uncapped_addresses;
};

class ConnectionGuard {
 public:
  explicit ConnectionGuard(GuardLimits limits) : limits_(std::move(limits)) {}

  // Holds one of an address's connections while alive.
  class Ticket {
   public:
    Ticket(ConnectionGuard& guard, std::string address)
        : guard_(&guard), address_(std::move(address)) {}
    Ticket(Ticket&& other) noexcept
        : guard_(std::exchange(other.guard_, nullptr)), address_(std::move(other.address_)) {}
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    Ticket& operator=(Ticket&&) = delete;
    ~Ticket();

   private:
    ConnectionGuard* guard_;
    std::string address_;
  };

  // A ticket for a new connection from `address`, or none when it holds its
  // share already.
  std::optional<Ticket> admit(const std::string& address);

  const GuardLimits& limits() const { return limits_; }

 private:
  void release(const std::string& address);

  GuardLimits limits_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> open_;
};

}  // namespace rezevo::net
