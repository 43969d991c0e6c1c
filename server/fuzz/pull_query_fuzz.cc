// Fuzz target: the query text of GET /sync/pull, split as the HTTP library splits it and read
// into a pull request. A refusal is fine; a crash or undefined behaviour is not.
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "http/errors.h"
#include "sync/pull_query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string query(reinterpret_cast<const char*>(data), size);
  httplib::Params params;
  httplib::detail::parse_query_text(query, params);
  try {
    rezevo::sync::read_pull_query(params);
  } catch (const rezevo::http::HttpError&) {
  }
  return 0;
}
