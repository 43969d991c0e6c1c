#include "net/guarded_server.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "http/client_address.h"

namespace rezevo::net {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::milliseconds;

// The request being read on this thread: when its headers must have arrived, how its body
// is arriving, whether its connection ends after the answer, and its place among the
// requests being sent (given back once the request is in).
struct Arrival {
  Clock::time_point header_deadline;
  std::optional<Clock::time_point> body_start;
  std::size_t body_read = 0;
  bool close = false;
  std::optional<ConnectionGuard::Ticket> sending;

  Clock::time_point deadline(const GuardLimits& limits) const {
    if (!body_start) return header_deadline;
    // A grace, then the time the body read so far needs at the lowest rate allowed.
    const auto needed = std::chrono::microseconds(
        static_cast<std::int64_t>(body_read) * 1'000'000 /
        static_cast<std::int64_t>(std::max<std::size_t>(1, limits.body_bytes_per_second)));
    return *body_start + limits.header_time + duration_cast<Clock::duration>(needed);
  }
};
thread_local Arrival* current_arrival = nullptr;

bool numeric_address(const sockaddr_storage& addr, socklen_t len, std::string& ip, int& port) {
  std::array<char, NI_MAXHOST> host{};
  std::array<char, NI_MAXSERV> serv{};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host.data(), host.size(),
                  serv.data(), serv.size(), NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return false;
  ip = host.data();
  port = std::atoi(serv.data());
  return true;
}

std::string peer_address(socket_t sock) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  std::string ip;
  int port = 0;
  if (getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
      !numeric_address(addr, len, ip, port))
    return {};
  return ip;
}

bool wait_for(socket_t sock, short events, milliseconds timeout) {
  pollfd p{sock, events, 0};
  const int ms = static_cast<int>(std::max<milliseconds::rep>(0, timeout.count()));
  int r = 0;
  do {
    r = ::poll(&p, 1, ms);
  } while (r < 0 && errno == EINTR);
  return r > 0;
}

milliseconds to_ms(time_t sec, time_t usec) {
  return milliseconds(sec * 1000 + usec / 1000);
}

// A plain socket whose reads give up at the request's arrival deadline as
// well as after the per-read timeout.
class GuardedStream final : public httplib::Stream {
 public:
  GuardedStream(socket_t sock, Arrival& arrival, const GuardLimits& limits,
                milliseconds read_timeout, milliseconds write_timeout)
      : sock_(sock),
        arrival_(arrival),
        limits_(limits),
        read_timeout_(read_timeout),
        write_timeout_(write_timeout) {}

  bool is_readable() const override {
    const auto left = duration_cast<milliseconds>(arrival_.deadline(limits_) - Clock::now());
    return left.count() > 0 && wait_for(sock_, POLLIN, std::min(left, read_timeout_));
  }

  bool is_writable() const override { return wait_for(sock_, POLLOUT, write_timeout_); }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_) {
      if (!is_readable()) return -1;
      ssize_t n = 0;
      do {
        n = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, n);
    begin_ += n;
    if (arrival_.body_start) arrival_.body_read += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n = 0;
    do {
      n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      numeric_address(addr, len, ip, port);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      numeric_address(addr, len, ip, port);
  }

  socket_t socket() const override { return sock_; }

 private:
  socket_t sock_;
  Arrival& arrival_;
  const GuardLimits& limits_;
  milliseconds read_timeout_;
  milliseconds write_timeout_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// Tells a client turned away why, without waiting on it: over its own share (429), or the
// server has as many requests arriving as it lets arrive at once (503).
void refuse_busy(socket_t sock, ConnectionGuard::Refusal why) {
  const bool client = why == ConnectionGuard::Refusal::client_busy;
  const std::string body = client ? R"({"detail":"too many connections from this address"})"
                                  : R"({"detail":"the server is busy; try again in a moment"})";
  const std::string answer =
      std::string(client ? "HTTP/1.1 429 Too Many Requests" : "HTTP/1.1 503 Service Unavailable") +
      "\r\nContent-Type: application/json\r\nConnection: close\r\nRetry-After: 5\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  ::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// After a refusal whose body was never read: the answer is sent and the writing side closed,
// and what the client still sends is read and thrown away for a short while, so that it
// receives the answer instead of a reset while it is still sending.
void discard_rest(socket_t sock) {
  ::shutdown(sock, SHUT_WR);
  constexpr std::size_t kMaxDiscarded = 64u << 20;
  const auto until = Clock::now() + std::chrono::seconds(2);
  std::array<char, 16384> scratch{};
  std::size_t discarded = 0;
  while (discarded < kMaxDiscarded) {
    const auto left = duration_cast<milliseconds>(until - Clock::now());
    if (left.count() <= 0 || !wait_for(sock, POLLIN, left)) return;
    const auto n = ::recv(sock, scratch.data(), scratch.size(), 0);
    if (n <= 0) return;
    discarded += static_cast<std::size_t>(n);
  }
}

}  // namespace

void GuardedServer::body_follows() {
  if (current_arrival) current_arrival->body_start = Clock::now();
}

void GuardedServer::request_read() {
  if (current_arrival) current_arrival->sending.reset();
}

void GuardedServer::close_after_answer() {
  if (current_arrival) current_arrival->close = true;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  bool ok = false;
  const auto client = http::client_block(peer_address(sock));
  if (auto ticket = guard_.admit(client)) {
    bool refused_unread = false;
    ok = serve_connection(sock, client, refused_unread);
    if (refused_unread) discard_rest(sock);
  } else {
    refuse_busy(sock, ConnectionGuard::Refusal::client_busy);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

bool GuardedServer::wait_for_request(socket_t sock) const {
  // In short steps, so a stopping server does not wait out idle connections.
  const auto until = Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
  while (svr_sock_ != INVALID_SOCKET) {
    const auto left = duration_cast<milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    if (wait_for(sock, POLLIN, std::min(left, milliseconds(100)))) return true;
  }
  return false;
}

bool GuardedServer::serve_connection(socket_t sock, const std::string& client,
                                     bool& refused_unread) {
  const auto read_timeout = to_ms(read_timeout_sec_, read_timeout_usec_);
  const auto write_timeout = to_ms(write_timeout_sec_, write_timeout_usec_);
  const auto& limits = guard_.limits();
  for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
    if (!wait_for_request(sock)) return true;
    auto why = ConnectionGuard::Refusal::client_busy;
    auto sending = guard_.start_sending(client, why);
    if (!sending) {
      refuse_busy(sock, why);
      return true;
    }
    Arrival arrival{Clock::now() + limits.header_time, std::nullopt, 0, false, std::move(sending)};
    GuardedStream stream(sock, arrival, limits, read_timeout, write_timeout);
    current_arrival = &arrival;
    bool closed = false;
    const bool last = left == 1;
    const bool ok = process_request(stream, last, closed, nullptr);
    current_arrival = nullptr;
    refused_unread = arrival.close;
    if (!ok || closed || arrival.close || last) return ok;
  }
  return true;
}

}  // namespace rezevo::net
