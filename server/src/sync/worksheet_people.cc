/*
 * Manages who holds a worksheet and whose names may be shown for it, throwing HttpError for every
 * refusal. require_worksheet is the gate for both other functions: set_holders calls it as an
 * admin and then reconciles the worksheet_user records with the wanted list, while
 * worksheet_people calls it as the asking actor and then gathers holders and tick authors.
 */
#include "sync/worksheet_people.h"

#include <nlohmann/json.hpp>
#include <set>

#include "http/errors.h"
#include "sync/json_fields.h"
#include "sync/messages.h"
#include "sync/ticks.h"
#include "sync/worker_scope.h"
#include "util/ids.h"
#include "util/text.h"

namespace rezevo::sync {

void require_worksheet(store::RecordTx& tx, const std::string& worksheet_id, const Actor& actor) {
  const auto sheet = tx.get("worksheet", worksheet_id);
  if (!sheet || sheet->deleted) throw http::HttpError(404, msg::kNoWorksheet);
  // Staff are checked by rebuilding their WorkerScope, so only live worksheets they hold count.
  if (!actor.is_admin() && !WorkerScope::of(tx, actor.user_id).worksheets.contains(worksheet_id))
    throw http::HttpError(403, msg::kNotYourWorksheet);
}

void set_holders(store::RecordTx& tx, const std::string& worksheet_id,
                 const nlohmann::json& user_ids, const std::string& by) {
  // Called with an admin actor, so only the worksheet's existence is checked here.
  require_worksheet(tx, worksheet_id, Actor{"", by, "admin"});
  std::set<std::string> wanted;
  for (const auto& id : user_ids) {
    // Every id is validated before any record changes, so a rejected list leaves the holders as
    // they were; a non-string id gets the inactive-member message.
    if (!id.is_string()) throw http::HttpError(422, msg::kNotActiveMember);
    const auto m = tx.member(id.get<std::string>());
    if (!m || !m->active) throw http::HttpError(422, msg::kNotActiveMember);
    if (m->role != "admin" && m->role != "worker")
      throw http::HttpError(422, util::fill_holes(msg::kRoleCannotWork, {{"role", m->role}}));
    // Naming the same user twice is refused with 409.
    if (!wanted.insert(id.get<std::string>()).second)
      throw http::HttpError(409, msg::kAlreadyHolds);
  }
  for (const auto& holder : tx.find("worksheet_user", store::RefField::worksheet, worksheet_id)) {
    const auto user = text_field(holder.data, "user").value_or("");
    // Holders still wanted leave `wanted` and keep their record; the rest are erased. Holders A
    // and B with wanted B and C: A's record is erased, B's kept, C added. A second record for the
    // same user is erased too.
    if (wanted.erase(user) == 0) tx.erase("worksheet_user", holder.uuid, by);
  }
  for (const auto& user : wanted)
    tx.put("worksheet_user", util::new_uuid(), {{"worksheet", worksheet_id}, {"user", user}}, by);
}

nlohmann::json worksheet_people(store::RecordTx& tx, const std::string& worksheet_id,
                                const Actor& actor) {
  require_worksheet(tx, worksheet_id, actor);
  std::set<std::string> ids;
  for (const auto& holder : tx.find("worksheet_user", store::RefField::worksheet, worksheet_id))
    if (const auto user = text_field(holder.data, "user")) ids.insert(*user);
  for (const auto& item : tx.find("worksheet_item", store::RefField::worksheet, worksheet_id)) {
    const auto job = text_field(item.data, "job");
    if (!job) continue;
    for (const auto& e : tx.find("event", store::RefField::job, *job))
      if (const auto who = text_field(e.data, "actor"); who && is_tick(e.data)) ids.insert(*who);
  }
  nlohmann::json out = nlohmann::json::array();
  for (const auto& id : ids)
    if (const auto m = tx.member(id)) out.push_back({{"id", id}, {"name", m->name}});
  return out;
}

}  // namespace rezevo::sync
