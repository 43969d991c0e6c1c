#include "http/client_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "util/text.h"

namespace rezevo::http {
namespace {

bool is_trusted(const std::vector<std::string>& trusted, const std::string& address) {
  return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
}

// An IPv4 or IPv6 address as proxies write it: hex digits, dots and colons.
bool looks_like_address(const std::string& text) {
  return !text.empty() && text.size() <= 45 && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':';
  });
}

}  // namespace

std::string client_address(const httplib::Request& req,
                           const std::vector<std::string>& trusted_proxies) {
  if (!is_trusted(trusted_proxies, req.remote_addr)) return req.remote_addr;
  const std::string forwarded = req.get_header_value("X-Forwarded-For");
  // Each proxy appends the address it was reached from: the first from the
  // right that is not one of ours is the client.
  std::size_t end = forwarded.size();
  while (end > 0) {
    const auto comma = forwarded.rfind(',', end - 1);
    const std::size_t start = comma == std::string::npos ? 0 : comma + 1;
    const auto hop = util::trim(std::string_view(forwarded).substr(start, end - start));
    if (!looks_like_address(hop)) break;
    if (!is_trusted(trusted_proxies, hop)) return hop;
    if (comma == std::string::npos) break;
    end = comma;
  }
  return req.remote_addr;
}

std::string client_block(const std::string& address) {
  std::array<unsigned char, 16> bytes{};
  if (inet_pton(AF_INET6, address.c_str(), bytes.data()) != 1) return address;
  constexpr std::array<unsigned char, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  std::array<char, INET6_ADDRSTRLEN> text{};
  if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin())) {
    inet_ntop(AF_INET, bytes.data() + 12, text.data(), text.size());
    return text.data();
  }
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  inet_ntop(AF_INET6, bytes.data(), text.data(), text.size());
  return std::string(text.data()) + "/64";
}

}  // namespace rezevo::http
