// Keeps slow or greedy clients from holding the server. Every connection
// waits for a worker thread of a fixed pool, so:
// - each client (an address block, see http::client_block) may hold only a
//   few connections at once;
// - only a few of a client's connections may be in the middle of sending a
//   request, and past the first of each client only while fewer than half
//   the pool's threads are taken so: the rest of the pool is left to answer
//   requests that have arrived, and a new client is never shut out by others;
// - a request's headers must arrive within a few seconds, and its body must
//   keep arriving at a modest rate after a short grace, or its connection is
//   closed: a client sending a byte every few seconds gains nothing from the
//   per-read timeout.
// Addresses of trusted reverse proxies are not capped, since every client
// behind them shares them.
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
  std::size_t sending_per_client = 8;
  std::size_t sending_in_all = 64;
  std::chrono::milliseconds header_time{10'000};
  // After header_time's grace, a body must arrive at least this fast.
  std::size_t body_bytes_per_second = 2048;
  std::vector<std::string> uncapped_addresses;
};

class ConnectionGuard {
 public:
  explicit ConnectionGuard(GuardLimits limits) : limits_(std::move(limits)) {}

  enum class Count { connections, sending };

  // Holds one of a client's connections, or requests being sent, while alive.
  class Ticket {
   public:
    Ticket(ConnectionGuard& guard, Count count, std::string client)
        : guard_(&guard), count_(count), client_(std::move(client)) {}
    Ticket(Ticket&& other) noexcept
        : guard_(std::exchange(other.guard_, nullptr)),
          count_(other.count_),
          client_(std::move(other.client_)) {}
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    Ticket& operator=(Ticket&&) = delete;
    ~Ticket();

   private:
    ConnectionGuard* guard_;
    Count count_;
    std::string client_;
  };

  // Why a client is turned away.
  enum class Refusal { client_busy, server_busy };

  // A ticket for a new connection of `client`, or none when it holds its share already.
  std::optional<Ticket> admit(const std::string& client);
  // A ticket for a request `client` has started to send; none, and the reason, when it may not.
  std::optional<Ticket> start_sending(const std::string& client, Refusal& refusal);

  const GuardLimits& limits() const { return limits_; }

 private:
  bool capped(const std::string& client) const;
  void release(Count count, const std::string& client);

  GuardLimits limits_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> open_;
  std::map<std::string, std::size_t> sending_;
  std::size_t sending_in_all_ = 0;
};

}  // namespace rezevo::net
