// Test support: HTTP spoken by hand over a loopback socket, for what a
// library client will not do: trickle a request byte by byte, send headers
// without the body they announce, or connect from another loopback address
// (127.0.0.2 and so on) to stand for another client.
#pragma once

#include <chrono>
#include <string>

namespace rezevo::test {

class RawConnection {
 public:
  // Connects to 127.0.0.1:port from `source` (a 127.x.y.z address).
  RawConnection(int port, const std::string& source = "127.0.0.1");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False once the server has closed the connection (or refused the bytes).
  bool send(const std::string& bytes);
  // Everything the server sends until it closes the connection or `timeout` passes.
  std::string read_all(std::chrono::milliseconds timeout);
  // True when the server closed the connection within `timeout`.
  bool closed_within(std::chrono::milliseconds timeout);

 private:
  // Reads until the peer closes (true) or `timeout` passes (false), keeping what arrives in
  // `out` when given.
  bool read_until_closed(std::chrono::milliseconds timeout, std::string* out);

  int fd_ = -1;
};

// The status of an HTTP answer's first line, 0 when there is none.
int status_of(const std::string& answer);

// A whole request with a JSON body, as one string.
std::string json_request(const std::string& method, const std::string& path,
                         const std::string& body, const std::string& extra_headers = "");

}  // namespace rezevo::test
