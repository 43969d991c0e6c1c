// The address of the client a request comes from. Behind a reverse proxy
// every connection comes from the proxy, so the proxy's X-Forwarded-For is
// read, but only when the connection comes from a proxy the operator named
// (--trusted-proxy): anyone else could write any address there.
#pragma once

#include <httplib.h>

#include <string>
#include <vector>

namespace rezevo::http {

std::string client_address(const httplib::Request& req,
                           const std::vector<std::string>& trusted_proxies);

// The block an address is counted by in per-client limits: an IPv4 address
// itself, an IPv6 address's /64 ("2001:db8:1:2::/64"), since one
// subscriber is usually given a whole /64 and could use a new address for
// every request. IPv4 written as IPv6 ("::ffff:192.0.2.1") counts as IPv4.
// Text that is not an address is kept as it is.
std::string client_block(const std::string& address);

}  // namespace rezevo::http
