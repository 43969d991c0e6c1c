#include "support/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace rezevo::test {

namespace {
// Builds an IPv4 address. Port 0 asks the kernel for any free local port when the address is used
// for bind.
sockaddr_in loopback(const std::string& ip, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
  return a;
}
}  // namespace

RawConnection::RawConnection(int port, const std::string& source) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const auto from = loopback(source, 0);
  const auto to = loopback("127.0.0.1", port);
  // Binding before connect fixes the source address, so the server sees `source` as the peer.
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
    throw std::runtime_error("cannot connect from " + source);
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(const std::string& bytes) {
  // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE. A partial
  // write also counts as failure.
  return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(bytes.size());
}

bool RawConnection::read_until_closed(std::chrono::milliseconds timeout, std::string* out) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    // The remaining time is recomputed on every pass, so many small reads still share one overall
    // deadline. A poll timeout or failure returns false.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    const auto n = ::recv(fd_, buf, sizeof buf, 0);
    // recv gives 0 when the peer closed; an error is treated the same way.
    if (n <= 0) return true;
    if (out) out->append(buf, static_cast<std::size_t>(n));
  }
}

std::string RawConnection::read_all(std::chrono::milliseconds timeout) {
  std::string out;
  read_until_closed(timeout, &out);
  return out;
}

bool RawConnection::closed_within(std::chrono::milliseconds timeout) {
  return read_until_closed(timeout, nullptr);
}

int status_of(const std::string& answer) {
  // At least 12 characters are needed, as in "HTTP/1.1 200". The three characters after the
  // version and space are parsed, so "HTTP/1.1 404 Not Found" gives 404.
  if (answer.size() < 12 || answer.compare(0, 5, "HTTP/") != 0) return 0;
  return std::stoi(answer.substr(9, 3));
}

std::string json_request(const std::string& method, const std::string& path,
                         const std::string& body, const std::string& extra_headers) {
  // Connection: close makes the server end the connection after answering, which is what lets
  // read_all finish before its timeout. extra_headers must carry their own CRLF endings.
  return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
         "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n" + extra_headers + "\r\n" + body;
}

}  // namespace rezevo::test
