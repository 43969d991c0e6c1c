// Test support: a plain SMTP server on a free loopback port. It offers AUTH but never
// STARTTLS, accepts every message unless told to refuse an address, and keeps every byte its
// clients sent, so a test can see what the server's mailer delivered and what it revealed on the
// way.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rezevo::test {

class SmtpSink {
 public:
  // Listens at once; serves one connection at a time on a thread of its own.
  SmtpSink();
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  int port() const { return port_; }
  // From now on answers mail to `address` with `reply` (such as "550 no such user"), either to
  // its RCPT command or, when `at_data`, once the message has been sent.
  void refuse(const std::string& address, const std::string& reply, bool at_data = false);
  // The next message not yet returned (its DATA, dot lines undone), waiting up to `timeout_s`.
  std::optional<std::string> next_message(int timeout_s);
  // Waits up to `timeout_s` for a client to have connected and gone again.
  bool wait_for_session(int timeout_s);
  // Everything clients have sent so far, every connection together.
  std::string received();

 private:
  void serve();
  void session(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
  std::vector<std::string> messages_;
  std::map<std::string, std::pair<std::string, bool>> refusals_;  // address: reply, at data
  std::size_t returned_ = 0;
  int sessions_ = 0;
  std::thread thread_;
};

}  // namespace rezevo::test
