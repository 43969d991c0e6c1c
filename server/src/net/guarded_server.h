// httplib's plain HTTP server with the connection guard in front: each
// accepted connection is counted against its client address and every
// request on it must arrive within the guard's time (see connection_guard.h).
// Requests are still parsed and answered by httplib itself.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

#include "net/connection_guard.h"

namespace rezevo::net {

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(GuardLimits limits) : guard_(std::move(limits)) {}

  // From a request handler: lets the request's body arrive in the time its
  // announced length needs.
  static void allow_body(std::size_t bytes);
  // From a request handler: the connection closes once this request is
  // answered (its body was refused unread).
  static void close_after_answer();

 private:
  bool process_and_close_socket(socket_t sock) override;
  // `refused_unread`: the last request's body was refused without being read.
  bool serve_connection(socket_t sock, bool& refused_unread);
  bool wait_for_request(socket_t sock) const;

  ConnectionGuard guard_;
};

}  // namespace rezevo::net
