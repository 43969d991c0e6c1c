/*
 * Builds a demo company: an admin and staff logins, then services, payment methods, rounds each
 * with a worksheet, customers with addresses, contacts, notes and jobs, a year of visits and
 * payments, this week's worksheet items, a carried-over ledger, and worksheets handed to staff.
 * Record writes go through Writer, which batches upserts into apply_push transactions and flushes
 * before each step that opens its own transaction, so changes reach the store in the order made.
 * Every random choice comes from one generator seeded by the options; dates count back from today.
 */
#include "sync/demo.h"

#include <cctype>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "auth/passwords.h"
#include "auth/signup.h"
#include "money/demo_ledger.h"
#include "sync/civil_date.h"
#include "sync/due_rules.h"
#include "sync/json_fields.h"
#include "sync/push.h"
#include "sync/sign_off.h"
#include "sync/worksheet_people.h"
#include "util/clock.h"
#include "util/ids.h"

namespace rezevo::sync {
namespace {

using nlohmann::json;

constexpr const char* kFirstLookCompany = "Demo Window Cleaning (demo data)";
constexpr const char* kFirstLookAdmin = "demo-admin@example.com";
constexpr const char* kFirstLookStaffDomain = "example.com";

const char* const kStreets[] = {"High Street",     "Church Road", "Station Road", "Mill Lane",
                                "Park Avenue",     "Queens Road", "The Green",    "Orchard Close",
                                "Victoria Street", "Manor Way"};
const char* const kTowns[] = {"Aberdour", "Burntisland", "Kinghorn", "Dalgety Bay",
                              "Inverkeithing"};
const char* const kFirst[] = {"Alice",  "Ben",  "Chloe", "David",  "Emma", "Fraser", "Grace",
                              "Hamish", "Isla", "Jack",  "Kirsty", "Liam", "Morag",  "Neil"};
const char* const kLast[] = {"Anderson", "Brown", "Campbell", "Duncan", "Fraser",  "Gray",
                             "Hunter",   "Kerr",  "Murray",   "Reid",   "Stewart", "Wilson"};
const char* const kAreas[] = {"North",   "South", "East",    "West",
                              "Harbour", "Hill",  "Village", "Commercial"};

// The local calendar day rather than the UTC one; tm_year counts from 1900 and tm_mon from 0.
std::string today_iso() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return format_date(from_ymd(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                              static_cast<unsigned>(local.tm_mday)));
}

// Writes changes through the push path in batches, one transaction each.
class Writer {
 public:
  Writer(store::SyncRecordStore& records, Actor admin)
      : records_(records), admin_(std::move(admin)) {}
  ~Writer() = default;

  // Each change becomes an upsert with a new op_id; once kMaxOpsPerPush are queued they go out
  // together.
  void add(const std::string& entity, const std::string& uuid, const json& patch) {
    pending_.push_back({{"op_id", util::new_uuid()},
                        {"entity", entity},
                        {"uuid", uuid},
                        {"op", "upsert"},
                        {"patch", patch}});
    if (pending_.size() >= kMaxOpsPerPush) flush();
  }

  void flush() {
    if (pending_.empty()) return;
    const auto tx = records_.write(admin_.company_id);
    // commit is reached only when every op came back ok; the first refusal throws with that
    // result's JSON.
    const json results = apply_push(*tx, admin_, pending_);
    for (const auto& r : results)
      if (r["status"] != "ok") throw std::runtime_error("demo data refused: " + r.dump());
    tx->commit();
    pending_ = json::array();
  }

  void sign_off_sheet(const std::string& worksheet) {
    // Queued ops are stored in their own transaction first, so the sign-off's transaction finds
    // them.
    flush();
    const auto tx = records_.write(admin_.company_id);
    sign_off(*tx, worksheet, admin_.user_id);
    tx->commit();
  }

  // The history from before the synced records begin.
  void carried_over_ledger(std::int64_t rows, std::uint64_t seed, const std::string& until) {
    flush();
    const auto tx = records_.write(admin_.company_id);
    money::add_demo_ledger(*tx, rows, seed, until);
    tx->commit();
  }

  void give(const std::string& worksheet, const std::string& user) {
    flush();
    const auto tx = records_.write(admin_.company_id);
    set_holders(*tx, worksheet, json::array({user}), admin_.user_id);
    tx->commit();
  }

 private:
  store::SyncRecordStore& records_;
  Actor admin_;
  json pending_ = json::array();
};

struct DemoJob {
  std::string id;
  std::string customer;
  std::size_t area;
  std::int64_t weeks;
  std::int64_t phase;
  std::int64_t price;
};

std::string staff_email(const std::string& admin_email, int n) {
  const auto at = admin_email.find('@');
  const std::string domain =
      at == std::string::npos ? kFirstLookStaffDomain : admin_email.substr(at + 1);
  const std::string local = at == std::string::npos ? admin_email : admin_email.substr(0, at);
  return local + "-staff" + std::to_string(n) + "@" + domain;
}

}  // namespace

std::string demo_admin_email(const std::string& company) {
  std::string local;
  for (const char c : company)
    if (std::isalnum(static_cast<unsigned char>(c)))
      local += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "admin@" + (local.empty() ? std::string("demo") : local) + ".example";
}

DemoCompany make_demo_company(store::Store& store, const DemoOptions& o) {
  DemoCompany out;
  const std::string admin_password = auth::generate_password();
  const auto made = auth::create_company(
      store.accounts(), {o.company, "Demo Admin", o.admin_email, admin_password}, std::nullopt);
  out.company_id = made.company_id;
  out.logins.push_back({"admin", made.email, admin_password});

  std::vector<std::string> staff;
  for (int n = 1; n <= o.staff; ++n) {
    const std::string password = auth::generate_password();
    const std::string email = staff_email(made.email, n);
    // Staff names cycle through kFirst by n % 14: staff 1 is Ben, staff 14 is Alice.
    const store::NewUser user{util::new_uuid(),
                              email,
                              std::string(kFirst[n % 14]) + " (staff)",
                              auth::hash_password(password),
                              true,
                              util::now_seconds()};
    // Any outcome other than added stops the build with an exception naming the address.
    if (store.people().add(made.company_id, user, "worker") != store::AddPersonOutcome::added)
      throw std::runtime_error("the e-mail address " + email + " already has a login");
    staff.push_back(user.id);
    out.logins.push_back({"worker", email, password});
  }

  Writer w(store.sync_records(), Actor{made.company_id, made.user_id, "admin"});
  // pick(n) gives 0..n-1, so with the same seed and counts the customers, jobs and visits come out
  // the same.
  std::mt19937 rng(o.seed);
  const auto pick = [&rng](auto n) { return static_cast<std::size_t>(rng() % n); };

  w.add("service", "svc-windows", {{"name", "Windows"}, {"is_default", true}});
  w.add("service", "svc-gutters", {{"name", "Gutters"}});
  const std::vector<std::string> methods = {"pm-cash", "pm-cheque", "pm-bank", "pm-gocardless"};
  const char* const method_names[] = {"Cash", "Cheque", "Bank transfer", "GoCardless"};
  for (std::size_t i = 0; i < methods.size(); ++i)
    w.add("payment_method", methods[i], {{"name", method_names[i]}, {"sort_order", i + 1}});
  // One area per 60 customers plus one, capped at the 8 names in kAreas: 40 customers give 1 area,
  // 300 give 6.
  const std::size_t areas = std::min<std::size_t>(8, std::max(1, o.customers / 60 + 1));
  for (std::size_t a = 0; a < areas; ++a) {
    w.add("round", "area-" + std::to_string(a), {{"name", kAreas[a]}, {"sort_order", a + 1}});
    w.add("worksheet", "ws-" + std::to_string(a),
          {{"name", std::string(kAreas[a]) + " round"}, {"position", a}});
  }

  const std::string today = today_iso();
  // The history begins 52 weeks back; today_iso always writes the form parse_date reads.
  const CivilDate start = add_weeks(*parse_date(today), -52);
  std::vector<DemoJob> jobs;
  std::map<std::size_t, std::int64_t> round_order;
  static constexpr std::int64_t kFrequencies[] = {4, 4, 4, 4, 8, 8, 2, 1, 12, 6};
  for (int c = 0; c < o.customers; ++c) {
    const std::string cid = "cust-" + std::to_string(c);
    const std::string first = kFirst[pick(14)];
    const std::string last = kLast[pick(12)];
    const std::size_t area = pick(areas);
    w.add("customer", cid, {{"name", first + " " + last}});
    w.add("address", "addr-" + std::to_string(c),
          {{"customer", cid},
           {"house_no", std::to_string(1 + pick(120))},
           {"line1", kStreets[pick(10)]},
           {"town", kTowns[area % 5]},
           {"postcode", "KY3 " + std::to_string(pick(9)) + "AB"},
           {"is_billing", true}});
    w.add("contact", "cont-" + std::to_string(c),
          {{"customer", cid},
           {"first_name", first},
           {"last_name", last},
           {"mobile", "07700 9" + std::to_string(10000 + pick(89999))},
           {"is_primary", true}});
    if (pick(10) == 0)
      w.add("note", "note-" + std::to_string(c),
            {{"customer", cid},
             {"body", "Side gate code 1" + std::to_string(pick(999))},
             {"print_on_list", true},
             {"note_date", format_date(add_weeks(start, 2))}});
    // One customer in five gets a second job, and that one is the gutters service.
    const int job_count = pick(5) == 0 ? 2 : 1;
    for (int j = 0; j < job_count; ++j) {
      DemoJob job{"job-" + std::to_string(c) + "-" + std::to_string(j),
                  cid,
                  area,
                  kFrequencies[pick(10)],
                  0,
                  800 + static_cast<std::int64_t>(pick(64)) * 50};
      // Phase 0..weeks-1 sets the first due date and the weeks visited. Prices run 800 to 3950
      // pence in steps of 50.
      job.phase = static_cast<std::int64_t>(pick(static_cast<std::size_t>(job.weeks)));
      // Only area 7, the eighth (Commercial), hides its prices; durations run 20 to 55 minutes.
      w.add("job", job.id,
            {{"customer", cid},
             {"service", j == 0 ? "svc-windows" : "svc-gutters"},
             {"round", "area-" + std::to_string(area)},
             {"round_order", ++round_order[area]},
             {"price_pence", job.price},
             {"frequency_weeks", job.weeks},
             {"status", "Active"},
             {"freq_any", true},
             {"duration_minutes", 20 + 5 * pick(8)},
             {"next_due", format_date(add_weeks(start, job.phase))},
             {"created", format_date(start) + "T09:00:00"},
             {"hide_price", area == 7}});
      jobs.push_back(job);
    }
  }

  // A year of rounds: each week the due jobs go on their area's worksheet, are done, mostly
  // paid for on the day, and the worksheets are signed off.
  int visit = 0;
  // Weeks 0..51 only; week 52 is the current one, whose due jobs get worksheet items after this
  // loop but no events or sign-off.
  for (std::int64_t week = 0; week < 52; ++week) {
    std::map<std::size_t, bool> touched;
    for (const DemoJob& job : jobs) {
      // A 4-weekly job with phase 1 is visited in weeks 1, 5, 9 ... 49.
      if (week % job.weeks != job.phase) continue;
      const std::string ws = "ws-" + std::to_string(job.area);
      // Each area works on its own day of the week: start plus area % 5 days.
      const std::string day = format_date(
          CivilDate{add_weeks(start, week).days + static_cast<std::int64_t>(job.area % 5)});
      const std::string n = std::to_string(++visit);
      w.add("worksheet_item", "item-" + n,
            {{"worksheet", ws}, {"job", job.id}, {"position", visit}});
      w.add("event", "visit-" + n,
            {{"kind", pick(25) == 0 ? "skip" : "complete"},
             {"job", job.id},
             {"worksheet", ws},
             {"entry_date", day}});
      // About 85 visits in 100 are paid on the day, with the price negated as the amount; one
      // visit in 25 is a skip.
      if (pick(100) < 85)
        w.add("event", "pay-" + n,
              {{"kind", "payment"},
               {"customer", job.customer},
               {"job", job.id},
               {"entry_date", day},
               {"amount_pence", -job.price},
               {"payment_method", methods[pick(methods.size())]}});
      touched[job.area] = true;
    }
    // Only worksheets that got work this week are signed off, in area order, as touched is a
    // std::map.
    for (const auto& [area, _] : touched) w.sign_off_sheet("ws-" + std::to_string(area));
  }

  // This week's work, given to the staff.
  for (const DemoJob& job : jobs)
    if (52 % job.weeks == job.phase)
      w.add(
          "worksheet_item", "item-" + std::to_string(++visit),
          {{"worksheet", "ws-" + std::to_string(job.area)}, {"job", job.id}, {"position", visit}});
  // Unless the options set a count, kLedgerRowsPerCustomer rows per customer, ending at the start
  // date where the synced visits begin; this also flushes this week's queued items.
  w.carried_over_ledger(o.ledger_rows.value_or(kLedgerRowsPerCustomer * o.customers), o.seed,
                        format_date(start));
  // Worksheets go to staff in turn: with 6 areas and 4 staff, areas 0 and 4 go to the first. With
  // no staff none are handed out.
  for (std::size_t a = 0; a < areas && !staff.empty(); ++a)
    w.give("ws-" + std::to_string(a), staff[a % staff.size()]);

  // Every batch has been committed by now, so a fresh read view's latest change seq covers them
  // all.
  out.records = store.sync_records().read(made.company_id)->last_seq();
  return out;
}

DemoCompany first_look_demo(store::Store& store) {
  // The fixed demo is built only when its admin login does not exist yet; otherwise its records
  // are left alone.
  const auto login = store.accounts().find_login(kFirstLookAdmin);
  if (!login) {
    DemoOptions o;
    o.company = kFirstLookCompany;
    o.admin_email = kFirstLookAdmin;
    o.customers = 40;
    o.staff = 1;
    o.ledger_rows = 25 * o.customers;  // about a year before the visits
    return make_demo_company(store, o);
  }
  DemoCompany out;
  // Later calls only set new passwords for the admin and the first staff login, the address
  // staff_email gives it; a login whose password is not set is left out, and company_id and
  // records stay at their defaults.
  for (const auto* email : {kFirstLookAdmin, "demo-admin-staff1@example.com"}) {
    const std::string password = auth::generate_password();
    if (!store.accounts().set_password(email, auth::hash_password(password), util::now_seconds()))
      continue;
    out.logins.push_back(
        {email == std::string(kFirstLookAdmin) ? "admin" : "worker", email, password});
  }
  return out;
}

}  // namespace rezevo::sync
