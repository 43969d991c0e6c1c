// The block a client address is counted by in per-client limits.
#include <gtest/gtest.h>

#include "http/client_address.h"

namespace rezevo::http {
namespace {

TEST(ClientBlock, IPv6CountsByItsSlash64AndIPv4ByItself) {
  const std::pair<const char*, const char*> cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
      {"2001:0DB8:0001:0002::1", "2001:db8:1:2::/64"},
      {"::1", "::/64"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"not an address", "not an address"},
  };
  for (const auto& [address, block] : cases) EXPECT_EQ(client_block(address), block) << address;
}

}  // namespace
}  // namespace rezevo::http
