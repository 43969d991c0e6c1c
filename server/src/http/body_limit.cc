/*
 * Decides from headers alone whether a request body may be read. Any Transfer-Encoding is refused.
 * Every Content-Length copy must read as the same plain decimal. The length is then held to the
 * route's max_body, or kDefaultMaxBody when the router has no rule.
 */
#include "http/body_limit.h"

#include <charconv>
#include <string>

namespace rezevo::http {
namespace {

std::optional<std::uint64_t> read_length(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The digits must fill the whole text. "12abc", "-1", "+5", " 12", "" and a value beyond 64 bits
  // all read as none.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::uint64_t announced_length(const httplib::Request& req) {
  return read_length(req.get_header_value("Content-Length")).value_or(0);
}

std::optional<BodyRefusal> judge_body(const httplib::Request& req, const Router& router) {
  if (req.has_header("Transfer-Encoding"))
    return BodyRefusal{411, "a request body needs a Content-Length"};
  const auto count = req.get_header_value_count("Content-Length");
  if (count == 0) return std::nullopt;
  const auto length = read_length(req.get_header_value("Content-Length"));
  // Repeated headers are compared as numbers. "010" and "10" agree, while "10" and "11" give 400.
  for (std::size_t i = 1; length && i < count; ++i)
    if (read_length(req.get_header_value("Content-Length", i)) != length)
      return BodyRefusal{400, "bad request"};
  if (!length) return BodyRefusal{400, "bad request"};
  const auto rule = router.rule(req.method, req.path);
  // With a route limit of 1000, a Content-Length of 1001 gives 413 and one of 1000 passes.
  if (*length > (rule ? rule->max_body : kDefaultMaxBody))
    return BodyRefusal{413, "the request body is too large"};
  return std::nullopt;
}

}  // namespace rezevo::http
