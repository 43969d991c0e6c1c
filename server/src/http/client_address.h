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

}  // namespace rezevo::http
