/*
 * Runs an import inside one write transaction. known_names reads the company's existing areas and
 * services, and plan_import checks the file again. Writer then puts the new areas and services
 * first, followed by each planned row's customer, address, contact, job and note, with opening
 * balances sent through a batched ledger copy. commit runs only after every row has been written
 * and the batch finished, so a throw on any row stops before it. The count returned covers every
 * record put plus each ledger row.
 */
#include "spreadsheet/import_job.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "backup/batched_copy.h"
#include "sync/entities.h"
#include "util/clock.h"
#include "util/ids.h"
#include "util/text.h"

namespace rezevo::spreadsheet {
namespace {

using nlohmann::json;

constexpr std::int64_t kPage = 1000;
constexpr const char* kOpeningBalance = "Opening balance";

// Every live record of the entity, a page at a time, as its id and fields.
template <typename Visit>
void each_record(store::RecordTx& tx, const std::string& entity, Visit visit) {
  // Pages are walked by seq, each one starting after the last record seen, and a page shorter than
  // kPage ends the walk. With 2,500 records the pages hold 1000, 1000 and 500; with exactly 1000,
  // a second, empty page is read before stopping.
  for (std::int64_t after = 0;;) {
    const auto page = tx.company_copy().records_of(entity, after, kPage);
    for (const auto& r : page) visit(r.uuid, json::parse(r.data_json));
    if (static_cast<std::int64_t>(page.size()) < kPage) break;
    after = page.back().seq;
  }
}

// Gives the fallback when the field is missing or is not an integer, so a stored sort_order of "3"
// or 2.5 counts as 0.
std::int64_t int_or(const json& data, const char* field, std::int64_t fallback) {
  const auto it = data.find(field);
  return it != data.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

class Writer {
 public:
  Writer(store::RecordTx& tx, const std::string& user_id) : tx_(tx), user_id_(user_id) {}

  // The order matters. The maps start from the company's known ids, and new areas and services are
  // put before any row so that write_job can find each one with at(). The ledger batch is finished
  // before the count is returned. New areas are numbered after the highest existing sort_order, so
  // with areas at 1 and 4 the first new one gets 5.
  std::int64_t write(const Plan& plan, const KnownNames& known) {
    areas_ = known.areas;
    services_ = known.services;
    read_orders();
    for (const auto& [key, name] : plan.new_areas)
      areas_[key] = put("round", {{"name", name}, {"sort_order", ++last_area_order_}});
    for (const auto& [key, name] : plan.new_services)
      services_[key] = put("service", {{"name", name}});
    backup::BatchedCopy batch(tx_);
    // The first ten characters of the ISO time are its YYYY-MM-DD part, used as the date of each
    // note and opening balance.
    const auto today = util::iso8601_utc(util::now_seconds()).substr(0, 10);
    for (const auto& row : plan.rows) write_row(row, today, batch);
    batch.finish();
    return made_;
  }

 private:
  // The last place in each area and the last area's place, so what comes is put after them.
  void read_orders() {
    each_record(tx_, "round", [&](const std::string&, const json& data) {
      last_area_order_ = std::max(last_area_order_, int_or(data, "sort_order", 0));
    });
    // Keyed by the round's id, the same key write_job uses; a job whose round is missing or not a
    // string counts toward no area.
    each_record(tx_, "job", [&](const std::string&, const json& data) {
      const auto round = data.find("round");
      if (round == data.end() || !round->is_string()) return;
      auto& last = last_in_area_[round->get<std::string>()];
      last = std::max(last, int_or(data, "round_order", 0));
    });
  }

  // Each record is checked against its entity's definition before it is put, so a planned value
  // the store would reject throws instead of being written, and the throw leaves
  // run_spreadsheet_import before commit. The new uuid is returned so later records can point at
  // it.
  std::string put(const char* entity, const json& data) {
    if (const auto fault = sync::check_patch(*sync::find_entity(entity), data))
      throw std::logic_error(std::string("spreadsheet import made a bad ") + entity + ": " +
                             *fault);
    auto id = util::new_uuid();
    tx_.put(entity, id, data, user_id_);
    ++made_;
    return id;
  }

  // The customer is put first because the address, contact, job and note all carry its id. The
  // address id is kept so the job can point at the billing address.
  void write_row(const PlannedRow& row, const std::string& today, backup::BatchedCopy& batch) {
    json customer = {{"name", row.name}};
    if (!row.company.empty()) customer["company_name"] = row.company;
    const auto customer_id = put("customer", customer);
    std::optional<std::string> address_id;
    if (!row.address.empty()) {
      json address(row.address);
      address["customer"] = customer_id;
      address["is_billing"] = true;
      address_id = put("address", address);
    }
    if (!row.contact.empty()) {
      json contact(row.contact);
      contact["customer"] = customer_id;
      contact["is_primary"] = true;
      put("contact", contact);
    }
    if (row.job) write_job(*row.job, customer_id, address_id);
    if (!row.notes.empty())
      put("note", {{"customer", customer_id}, {"body", row.notes}, {"note_date", today}});
    // An opening balance goes to the ledger as an adjustment rather than as a record, yet it still
    // counts in made_; a zero balance writes nothing.
    if (row.balance_pence != 0) {
      batch.ledger({.uuid = util::new_uuid(),
                    .customer = customer_id,
                    .job = std::nullopt,
                    .date = today,
                    .kind = "adjustment",
                    .amount_pence = row.balance_pence,
                    .method = std::nullopt,
                    .details = kOpeningBalance});
      ++made_;
    }
  }

  void write_job(const PlannedJob& planned, const std::string& customer_id,
                 const std::optional<std::string>& address_id) {
    json job = {{"customer", customer_id},
                {"frequency_weeks", planned.frequency_weeks},
                {"status", "Active"}};
    if (planned.area) {
      // at() relies on write having filled areas_ with every area the plan named. The imported
      // jobs go after the area's existing ones in file order: an area whose highest round_order is
      // 7 gives 8, 9 and so on.
      const auto& area = areas_.at(util::name_key(*planned.area));
      job["round"] = area;
      job["round_order"] = ++last_in_area_[area];
    }
    if (planned.service) job["service"] = services_.at(util::name_key(*planned.service));
    if (planned.price_pence) job["price_pence"] = *planned.price_pence;
    if (planned.next_due) job["next_due"] = *planned.next_due;
    if (address_id) job["address"] = *address_id;
    put("job", job);
  }

  store::RecordTx& tx_;
  const std::string& user_id_;
  std::map<std::string, std::string> areas_;
  std::map<std::string, std::string> services_;
  std::map<std::string, std::int64_t> last_in_area_;
  std::int64_t last_area_order_ = 0;
  std::int64_t made_ = 0;
};

}  // namespace

// Names are keyed by name_key, and try_emplace keeps the first record met for a key, so two areas
// whose names share a key both resolve to the one read first. A record without a string name is
// keyed under the empty name.
KnownNames known_names(store::RecordTx& tx) {
  KnownNames out;
  const auto name_of = [](const json& data) {
    const auto it = data.find("name");
    return it != data.end() && it->is_string() ? util::name_key(it->get<std::string>())
                                               : std::string();
  };
  each_record(tx, "round", [&](const std::string& id, const json& data) {
    out.areas.try_emplace(name_of(data), id);
  });
  each_record(tx, "service", [&](const std::string& id, const json& data) {
    out.services.try_emplace(name_of(data), id);
  });
  return out;
}

std::int64_t run_spreadsheet_import(store::Store& store, const std::string& company_id,
                                    const std::string& user_id, const std::string& bytes,
                                    const Mapping& mapping, const backup::StageReport& stage) {
  // The bytes are parsed again inside the job instead of trusting the earlier check, so a read
  // failure surfaces under "check" before the write transaction is opened.
  stage("check");
  const auto sheet = read_sheet(bytes);
  stage("write");
  const auto tx = store.sync_records().write(company_id);
  const auto known = known_names(*tx);
  // The same known names go to plan_import and to the writer, so the plan's new areas and services
  // and the writer's lookups agree on which names already exist.
  const auto made = Writer(*tx, user_id).write(plan_import(sheet, mapping, known), known);
  tx->commit();
  return made;
}

}  // namespace rezevo::spreadsheet
