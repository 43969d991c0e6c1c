/*
 * Runs a minimal SMTP server for tests on a loopback port chosen by the kernel. A thread started
 * by the constructor accepts one connection at a time and runs a line-based session that answers
 * with fixed replies, records every received byte and collects message bodies. The test-facing
 * methods lock mutex_, the same lock the thread takes to update shared state. refuse adds
 * per-address replies that are consulted at RCPT. The destructor sets stop_ and joins the thread.
 */
#include "support/smtp_sink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>

namespace rezevo::test {
namespace {

// Appends CRLF and loops because send may write only part of the line. A failed send quietly ends
// the reply.
void say(int fd, const std::string& reply) {
  const std::string line = reply + "\r\n";
  std::size_t sent = 0;
  while (sent < line.size()) {
    const auto n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Upper-cases the first word so "ehlo" matches "EHLO". For example, "MAIL FROM:<x>" gives "MAIL".
std::string verb_of(const std::string& line) {
  std::string verb;
  for (const char c : line) {
    if (c == ' ') break;
    verb += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return verb;
}

// Polls `done` every 50 ms and checks once more after the deadline, so a condition met at the last
// moment still counts.
template <typename Done>
bool wait_until(int timeout_s, Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// "RCPT TO:<a@b.c>" -> "a@b.c".
std::string address_in(const std::string& line) {
  // The search for '>' starts at `open`. A search from npos also gives npos, so a line without '<'
  // yields "".
  const auto open = line.find('<');
  const auto close = line.find('>', open);
  return open == std::string::npos || close == std::string::npos
             ? ""
             : line.substr(open + 1, close - open - 1);
}

}  // namespace

// A later call for the same address replaces the earlier reply. The lock is needed because the
// session thread reads refusals_.
void SmtpSink::refuse(const std::string& address, const std::string& reply, bool at_data) {
  const std::lock_guard lock(mutex_);
  refusals_[address] = {reply, at_data};
}

SmtpSink::SmtpSink() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  // Binding to port 0 and then calling getsockname reveals the port the kernel chose.
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
      ::listen(listen_fd_, 4) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("the SMTP sink cannot listen");
  port_ = ntohs(addr.sin_port);
  // The thread starts last, once listen_fd_ and port_ are set.
  thread_ = std::thread([this] { serve(); });
}

SmtpSink::~SmtpSink() {
  // serve rechecks the atomic stop_ after each 100 ms poll, and a session rechecks it after each
  // recv. The 5-second receive timeout bounds how long join waits on a silent client.
  stop_ = true;
  thread_.join();
  ::close(listen_fd_);
}

void SmtpSink::serve() {
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // A timeout or a poll error just loops, so stop_ is seen within about 100 ms when idle.
    if (::poll(&p, 1, 100) <= 0) continue;
    const int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    // Sessions run on this thread, so a second client waits in the listen backlog until the first
    // has finished.
    session(fd);
    ::close(fd);
    const std::lock_guard lock(mutex_);
    // Counted only after the connection is closed, so wait_for_session means a client came and
    // went.
    ++sessions_;
  }
}

void SmtpSink::session(int fd) {
  say(fd, "220 sink ESMTP");
  std::string buffer;
  std::string message;
  std::string refused_at_data;  // the reply to the message when a recipient is refused there
  bool in_data = false;
  char chunk[4096];
  for (;;) {
    // Each pass handles one complete CRLF line from buffer and reads more only when no full line
    // is buffered.
    const auto at = buffer.find("\r\n");
    if (at == std::string::npos) {
      const auto n = ::recv(fd, chunk, sizeof(chunk), 0);
      if (n <= 0 || stop_) return;
      const std::lock_guard lock(mutex_);
      // received_ keeps the raw bytes from all connections, including AUTH exchanges and message
      // bodies.
      received_.append(chunk, static_cast<std::size_t>(n));
      buffer.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    const std::string line = buffer.substr(0, at);
    buffer.erase(0, at + 2);
    if (in_data) {
      // A lone dot ends DATA. Lines with a leading dot are unstuffed, so "..x" is stored as ".x".
      if (line == ".") {
        in_data = false;
        // An at-data refusal replaces "250 queued" with the stored reply and drops the message.
        if (!refused_at_data.empty()) {
          say(fd, refused_at_data);
          refused_at_data.clear();
          message.clear();
          continue;
        }
        const std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
        message.clear();
        say(fd, "250 queued");
      } else {
        message += (line.starts_with(".") ? line.substr(1) : line) + "\r\n";
      }
      continue;
    }
    const std::string verb = verb_of(line);
    if (verb == "EHLO") {
      // In the multi-line EHLO reply, 250- continues and 250 ends. Any AUTH command is answered
      // 235 at once, with no credentials checked.
      say(fd, "250-sink");
      say(fd, "250-AUTH PLAIN LOGIN");
      say(fd, "250 8BITMIME");
    } else if (verb == "AUTH") {
      say(fd, "235 accepted");
    } else if (verb == "DATA") {
      in_data = true;
      say(fd, "354 end with a dot");
    } else if (verb == "QUIT") {
      say(fd, "221 bye");
      return;
    } else if (verb == "RCPT") {
      std::optional<std::pair<std::string, bool>> refusal;
      {
        const std::lock_guard lock(mutex_);
        if (const auto it = refusals_.find(address_in(line)); it != refusals_.end())
          refusal = it->second;
      }
      // For an at-data refusal, RCPT still gets "250 ok" and the reply is held until the next lone
      // dot; otherwise the refusal is sent now. Only the latest held reply is kept.
      if (refusal && refusal->second) refused_at_data = refusal->first;
      say(fd, refusal && !refusal->second ? refusal->first : "250 ok");
    } else if (verb == "HELO" || verb == "MAIL" || verb == "RSET" || verb == "NOOP") {
      say(fd, "250 ok");
    } else {
      say(fd, "502 not here");
    }
  }
}

std::optional<std::string> SmtpSink::next_message(int timeout_s) {
  std::optional<std::string> out;
  wait_until(timeout_s, [&] {
    const std::lock_guard lock(mutex_);
    // returned_ advances, so each message is handed out once, in arrival order.
    if (returned_ < messages_.size()) out = messages_[returned_++];
    return out.has_value();
  });
  return out;
}

bool SmtpSink::wait_for_session(int timeout_s) {
  return wait_until(timeout_s, [&] {
    const std::lock_guard lock(mutex_);
    return sessions_ > 0;
  });
}

std::string SmtpSink::received() {
  const std::lock_guard lock(mutex_);
  return received_;
}

}  // namespace rezevo::test
