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

// Staff never see the price of a job marked hide_price, nor what its visits charged.
void hide_prices(store::SyncRecord& r, const WorkerScope& scope) {
  if (r.deleted) return;
  if (r.entity == "job" && scope.hidden_price_jobs.contains(r.uuid)) {
    for (const char* f : {"price_pence", "day_price_pence", "day_price_date"}) r.data.erase(f);
  } else if (r.entity == "event" && text_field(r.data, "kind") == "complete") {
    const auto job = text_field(r.data, "job");
    if (job && scope.hidden_price_jobs.contains(*job)) r.data.erase("amount_pence");
  }
}

json change_json(store::SyncRecord&& r) {
  return {{"entity", std::move(r.entity)},
          {"uuid", std::move(r.uuid)},
          {"version", r.version},
          {"seq", r.seq},
          {"data", std::move(r.data)},
          {"updated_by", std::move(r.updated_by)},
          {"updated_at", std::move(r.updated_at)},
          {"deleted", r.deleted}};
}

}  // namespace

json pull(store::SyncRecordStore& store, const Actor& actor, const PullRequest& request) {
  const auto tx = store.read(actor.company_id);
  const std::vector<std::string> entities = pulled_entities(request.entities);
  std::optional<WorkerScope> scope;
  std::int64_t epoch = tx->epoch();
  if (!actor.is_admin()) {
    scope = WorkerScope::of(*tx, actor.user_id);
    epoch = scope->epoch(epoch);
  }
  const bool reset = request.epoch != epoch || request.since < 0 || request.since > tx->last_seq();
  const std::int64_t since = reset ? 0 : request.since;
  const std::int64_t limit = std::clamp<std::int64_t>(request.limit, 1, kMaxPullLimit);

  store::PullPage page = scope ? tx->visible_changes(since, limit, scope->visibility(actor.user_id))
                               : tx->changes(since, limit, entities);
  json changes = json::array();
  for (auto& r : page.changes) {
    if (scope) {
      if (std::find(entities.begin(), entities.end(), r.entity) == entities.end()) continue;
      hide_prices(r, *scope);
    }
    changes.push_back(change_json(std::move(r)));
  }
  return {{"reset", reset},
          {"changes", std::move(changes)},
          {"next_since", page.next_since},
          {"epoch", epoch},
          {"more", page.more}};
}

}  // namespace rezevo::sync
