#include "sync/pull.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "sync/entities.h"
#include "sync/json_fields.h"
#include "sync/worker_scope.h"

namespace rezevo::sync {
namespace {

using nlohmann::json;

std::vector<std::string> pulled_entities(const std::vector<std::string>& asked) {
  std::vector<std::string> out;
  for (const auto name : sync_entity_names())
    if (asked.empty() || std::find(asked.begin(), asked.end(), name) != asked.end())
      out.emplace_back(name);
  return out;
}

// Staff never see the price of a job marked hide_price, nor what its visits charged. Only
// those records are parsed and written again; every other one goes out as it is stored.
void hide_prices(store::PulledRecord& r, const WorkerScope& scope) {
  if (r.deleted || scope.hidden_price_jobs.empty()) return;
  if (r.entity == "job" && scope.hidden_price_jobs.contains(r.uuid)) {
    json data = json::parse(r.data_json);
    for (const char* f : {"price_pence", "day_price_pence", "day_price_date"}) data.erase(f);
    r.data_json = data.dump();
  } else if (r.entity == "event") {
    json data = json::parse(r.data_json);
    const auto job = text_field(data, "job");
    if (text_field(data, "kind") != "complete" || !job || !scope.hidden_price_jobs.contains(*job))
      return;
    data.erase("amount_pence");
    r.data_json = data.dump();
  }
}

// A JSON string; text that is not valid UTF-8 is replaced rather than refused.
void append_string(std::string& out, const std::string& text) {
  out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// One change with its keys in the order a JSON object of ours is written (sorted), so that
// the page reads exactly as if it had been built as one document.
void append_change(std::string& out, const store::PulledRecord& r) {
  out += R"({"data":)";
  out += r.data_json;
  out += R"(,"deleted":)";
  out += r.deleted ? "true" : "false";
  out += R"(,"entity":)";
  append_string(out, r.entity);
  out += R"(,"seq":)";
  out += std::to_string(r.seq);
  out += R"(,"updated_at":)";
  append_string(out, r.updated_at);
  out += R"(,"updated_by":)";
  append_string(out, r.updated_by);
  out += R"(,"uuid":)";
  append_string(out, r.uuid);
  out += R"(,"version":)";
  out += std::to_string(r.version);
  out += '}';
}

}  // namespace

std::string pull(store::SyncRecordStore& store, const Actor& actor, const PullRequest& request) {
  const auto tx = store.read(actor.company_id);
  const std::vector<std::string> entities = pulled_entities(request.entities);
  std::optional<WorkerScope> scope;
  const std::int64_t company_epoch = tx->epoch();
  std::int64_t epoch = company_epoch;
  if (!actor.is_admin()) {
    scope = WorkerScope::of(*tx, actor.user_id);
    epoch = scope->epoch(company_epoch);
  }
  const std::int64_t last_seq = tx->last_seq();
  const bool reset = request.epoch != epoch || request.since < 0 || request.since > last_seq;
  const std::int64_t since = reset ? 0 : request.since;
  store::PullWindow window{since, std::clamp<std::int64_t>(request.limit, 1, kMaxPullLimit), since,
                           last_seq};
  if (!reset && request.walk_since && request.walk_seq) {
    // A device's own claims only narrow what it is sent within what it could have held.
    window.held_at = std::clamp<std::int64_t>(*request.walk_since, 0, since);
    window.walk_from = std::min(*request.walk_seq, last_seq);
  }

  store::PullPage page = scope ? tx->visible_changes(window, scope->visibility(actor.user_id))
                               : tx->changes(window, entities);
  std::string out = R"({"changes":[)";
  bool first = true;
  for (auto& r : page.changes) {
    if (scope) {
      if (std::find(entities.begin(), entities.end(), r.entity) == entities.end()) continue;
      hide_prices(r, *scope);
    }
    if (!first) out += ',';
    first = false;
    append_change(out, r);
  }
  out += R"(],"company_epoch":)" + std::to_string(company_epoch);
  out += R"(,"epoch":)" + std::to_string(epoch);
  // Where the company's changes end, so a device can tell how far a long download has come.
  out += R"(,"last_seq":)" + std::to_string(tx->last_seq());
  out += R"(,"more":)" + std::string(page.more ? "true" : "false");
  out += R"(,"next_since":)" + std::to_string(page.next_since);
  out += R"(,"reset":)" + std::string(reset ? "true" : "false");
  out += R"(,"walk_seq":)" + std::to_string(window.walk_from) + "}";
  return out;
}

}  // namespace rezevo::sync
