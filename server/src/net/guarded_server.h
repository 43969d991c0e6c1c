// httplib's plain HTTP server with the connection guard in front: each
// accepted connection, and each request while it is being sent, is counted
// against its client's address block, and every request must arrive within
// the guard's times (see connection_guard.h).
// Requests are still parsed and answered by httplib itself.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "net/connection_guard.h"

namespace rezevo::net {

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(GuardLimits limits) : guard_(std::move(limits)) {}

  // Before the body is read: from now on the request must keep arriving at the body's rate.
  static void body_follows();
  // From a request handler: the request is in, so the client may start sending another.
  static void request_read();
  // From a request handler: the connection closes once this request is
  // answered (its body was refused unread).
  static void close_after_answer();

 private:
  bool process_and_close_socket(socket_t sock) override;
  // `refused_unread`: the last request's body was refused without being read.
  bool serve_connection(socket_t sock, const std::string& client, bool& refused_unread);
  bool wait_for_request(socket_t sock) const;

  ConnectionGuard guard_;
};

}  // namespace rezevo::net
