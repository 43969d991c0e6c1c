/*
 * Turns the query of a pull into a PullRequest. The schema version is checked first and refused on
 * its own. Every other number is then read through query_int, which collects field errors instead
 * of throwing, so a single 422 names every unreadable parameter at once. Entities come from a
 * comma list, and the walk pair is read only when both parameters are present.
 */
#include "sync/pull_query.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "http/errors.h"
#include "sync/messages.h"

namespace rezevo::sync {
namespace {

// The whole-number parameter, `fallback` when absent; a field error when unreadable.
std::int64_t query_int(const httplib::Params& params, const std::string& name,
                       std::int64_t fallback, std::vector<http::FieldError>& errors) {
  const auto it = params.find(name);
  if (it == params.end()) return fallback;
  const std::string& text = it->second;
  std::int64_t value = 0;
  // from_chars must use up the whole text. "12x" stops at 'x' and is refused, and a leading '+' or
  // space fails to parse. A value outside int64 gives result_out_of_range and is refused as well.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    errors.push_back({{"query", name}, msg::kWholeNumber});
    return fallback;
  }
  return value;
}

std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Empty pieces are dropped: "job,,event," gives job and event. An empty text gives an empty
  // list, which PullRequest reads as every entity.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

}  // namespace

PullRequest read_pull_query(const httplib::Params& params) {
  std::vector<http::FieldError> errors;
  const std::int64_t schema = query_int(params, "schema_version", 0, errors);
  // A missing schema_version falls back to 0, below kSchemaVersion, so it gets 426 like an old
  // one. An unreadable one also gets 426, not 422, because errors can hold only its fault at this
  // point.
  if (!errors.empty() || schema < kSchemaVersion) throw http::HttpError(426, msg::kSchemaTooOld);
  PullRequest pr;
  pr.since = query_int(params, "since", 0, errors);
  pr.epoch = query_int(params, "epoch", -1, errors);
  pr.limit = query_int(params, "limit", kMaxPullLimit, errors);
  // Either walk parameter alone is ignored, which leaves both unset.
  if (params.contains("walk_since") && params.contains("walk_seq")) {
    pr.walk_since = query_int(params, "walk_since", 0, errors);
    pr.walk_seq = query_int(params, "walk_seq", 0, errors);
  }
  if (const auto it = params.find("entities"); it != params.end())
    pr.entities = split_commas(it->second);
  if (!errors.empty()) throw http::HttpError(422, errors);
  return pr;
}

}  // namespace rezevo::sync
