/*
 * Holds the field tables of the synced entities and checks one device patch against them. The
 * small text, ref, integer and of helpers build each entity's FieldDef array at compile time, and
 * kEntities pairs each array with its flags; find_entity searches kEntities by name. check_patch
 * walks the fields of a patch. An open entity takes any plain value, while every other entity
 * looks up each field and passes its value to check_value. check_value switches on the field's
 * kind and returns the first fault as a message sentence with its holes filled.
 */
#include "sync/entities.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "notices/wording.h"
#include "sync/civil_date.h"
#include "sync/json_fields.h"
#include "sync/messages.h"
#include "util/text.h"

namespace rezevo::sync {
namespace {

using K = FieldKind;

// The length limit for text fields that text() builds without a length of their own.
constexpr std::size_t kShortText = 500;
constexpr std::array<std::string_view, 5> kJobStatuses = {"Active", "Quote", "On Hold", "Suspended",
                                                          "InActive"};
constexpr std::array<std::string_view, 4> kEventKinds = {"complete", "skip", "payment",
                                                         "adjustment"};
// Carried-over ledger rows can only be charges.
constexpr std::array<std::string_view, 1> kLedgerKinds = {"charge"};

constexpr FieldDef text(std::string_view name, std::size_t max_length = kShortText) {
  return {name, K::kText, {}, 0, 0, max_length};
}
constexpr FieldDef ref(std::string_view name, std::string_view target) {
  return {name, K::kRef, target};
}
constexpr FieldDef integer(std::string_view name, std::int64_t min, std::int64_t max) {
  return {name, K::kInteger, {}, min, max};
}
// For kinds that need no range, length or target, such as booleans, dates and server fields.
constexpr FieldDef of(std::string_view name, FieldKind kind) {
  return {name, kind};
}

// The upper bound for positions, round_order and sort orders; sort orders can also go down to its
// negative.
constexpr std::int64_t kBig = 1'000'000'000;

// `notices_email`: the customer wants notices by e-mail; `language`: theirs, when not the
// company's.
constexpr FieldDef kCustomer[] = {text("name"),
                                  text("company_name"),
                                  text("reference"),
                                  of("notices_email", K::kBoolean),
                                  {"language", K::kChoice, {}, 0, 0, 0, notices::kLanguages}};
constexpr FieldDef kAddress[] = {ref("customer", "customer"),
                                 text("house_no"),
                                 text("line1"),
                                 text("line2"),
                                 text("town"),
                                 text("county"),
                                 text("postcode", 20),
                                 of("is_billing", K::kBoolean)};
constexpr FieldDef kContact[] = {ref("customer", "customer"),
                                 text("first_name"),
                                 text("last_name"),
                                 text("phone"),
                                 text("mobile"),
                                 text("email"),
                                 of("is_primary", K::kBoolean)};
// Ranges that matter here: frequency_weeks runs from 1 to 260, schedule_weekday from 1 to 7,
// freq_week_of_month from 0 to 4, and duration_minutes from 0 to 1440, the minutes in a day.
constexpr FieldDef kJob[] = {
    ref("customer", "customer"),
    ref("service", "service"),
    ref("round", "round"),
    integer("round_order", 0, kBig),
    integer("price_pence", 0, kMaxPence),
    integer("day_price_pence", 0, kMaxPence),
    of("day_price_date", K::kDate),
    integer("frequency_weeks", 1, 260),
    of("is_oneoff", K::kBoolean),
    of("freq_days", K::kWeekdays),
    of("freq_any", K::kBoolean),
    integer("freq_week_of_month", 0, 4),
    integer("schedule_weekday", 1, 7),
    integer("duration_minutes", 0, 1440),
    {"status", K::kChoice, {}, 0, 0, 0, kJobStatuses},
    of("next_due", K::kDate),
    of("last_cleaned", K::kDate),
    of("call_ahead", K::kBoolean),
    text("call_reason"),
    of("hide_price", K::kBoolean),
    text("description", 2000),
    of("created", K::kDateTime),
    ref("address", "address"),
};
// A note's position takes any finite number, fractions included, unlike the whole-number positions
// of worksheets and worksheet items.
constexpr FieldDef kNote[] = {ref("customer", "customer"), ref("job", "job"),
                              text("body", 5000),          of("print_on_list", K::kBoolean),
                              of("note_date", K::kDate),   of("position", K::kNumber)};
constexpr FieldDef kRound[] = {text("name", 200), integer("sort_order", -kBig, kBig)};
constexpr FieldDef kService[] = {text("name", 200), of("is_default", K::kBoolean)};
constexpr FieldDef kPaymentMethod[] = {text("name", 200), integer("sort_order", -kBig, kBig)};
constexpr FieldDef kWorksheet[] = {text("name", 200), integer("position", 0, kBig)};
constexpr FieldDef kWorksheetItem[] = {ref("worksheet", "worksheet"), ref("job", "job"),
                                       integer("position", 0, kBig)};
constexpr FieldDef kWorksheetUser[] = {ref("worksheet", "worksheet"), of("user", K::kUser)};
constexpr FieldDef kWorkerPerm[] = {of("user", K::kUser), of("record_payments", K::kBoolean),
                                    of("edit_customers", K::kBoolean)};
constexpr FieldDef kHandin[] = {ref("worksheet", "worksheet"), of("entry_date", K::kDate)};
// prev_due, actor and signoff are kServer fields: check_value refuses any value a device sends for
// them and check_patch refuses a null, so only the server fills them. amount_pence can take either
// sign.
constexpr FieldDef kEvent[] = {
    {"kind", K::kChoice, {}, 0, 0, 0, kEventKinds},
    ref("customer", "customer"),
    ref("job", "job"),
    ref("worksheet", "worksheet"),
    of("entry_date", K::kDate),
    integer("amount_pence", -kMaxPence, kMaxPence),
    of("new_next", K::kDate),
    of("prev_due", K::kServer),
    of("actor", K::kServer),
    ref("payment_method", "payment_method"),
    text("details", 2000),
    of("signoff", K::kServer),
};
// Ledger amounts run from 0 up, unlike event amounts, which can go below zero.
constexpr FieldDef kLedgerEntry[] = {
    ref("customer", "customer"),
    ref("job", "job"),
    of("entry_date", K::kDate),
    {"kind", K::kChoice, {}, 0, 0, 0, kLedgerKinds},
    integer("amount_pence", 0, kMaxPence),
    text("details", 2000),
};

// The 17 entity names that sync_entity_names gives; ledger_entry is not among them.
constexpr std::array<std::string_view, 17> kSyncNames = {
    "customer",       "address",        "contact",  "job",     "note",      "round",
    "service",        "payment_method", "tax_code", "account", "worksheet", "worksheet_item",
    "worksheet_user", "worker_perm",    "handin",   "event",   "signoff"};

// The flags after the fields follow EntityDef's order: pulled, device_written, open. tax_code and
// account have no fields and are open. worksheet_user and signoff are pulled but cannot be written
// by devices. ledger_entry is not pulled.
const std::array<EntityDef, 18> kEntities = {{
    {"customer", kCustomer},
    {"address", kAddress},
    {"contact", kContact},
    {"job", kJob},
    {"note", kNote},
    {"round", kRound},
    {"service", kService},
    {"payment_method", kPaymentMethod},
    {"tax_code", {}, true, true, true},
    {"account", {}, true, true, true},
    {"worksheet", kWorksheet},
    {"worksheet_item", kWorksheetItem},
    {"worksheet_user", kWorksheetUser, true, false},
    {"worker_perm", kWorkerPerm},
    {"handin", kHandin},
    {"event", kEvent},
    {"signoff", {}, true, false, true},
    {"ledger_entry", kLedgerEntry, false, true},
}};

// Joins the choices with commas for the kFieldChoice sentence; the event kinds, for example, give
// "complete, skip, payment, adjustment".
std::string describe_choices(std::span<const std::string_view> choices) {
  std::string out;
  for (const auto c : choices) {
    if (!out.empty()) out += ", ";
    out += c;
  }
  return out;
}

// Gives none when the value fits the field's kind and range, and the field's message sentence
// otherwise. Nulls never reach it, because check_patch deals with them first.
std::optional<std::string> check_value(const FieldDef& f, const nlohmann::json& v) {
  // Fills {field} first, then the sentence's other holes, such as {n}, {min} and {max}, or
  // {entity} and {choices}.
  const auto fault =
      [&](const char* sentence,
          std::initializer_list<std::pair<std::string_view, std::string_view>> more = {}) {
        // The field's name is the server's own, so filling it first cannot make a new hole.
        return std::optional<std::string>(
            util::fill_holes(util::fill_holes(sentence, {{"field", f.name}}), more));
      };
  switch (f.kind) {
    case K::kText:
      if (!v.is_string() || util::char_count(v.get_ref<const std::string&>()) > f.max_length)
        return fault(msg::kFieldText, {{"n", std::to_string(f.max_length)}});
      return std::nullopt;
    case K::kRef:
      if (!v.is_string() || !is_record_id(v.get_ref<const std::string&>()))
        return fault(msg::kFieldRef, {{"entity", f.target}});
      return std::nullopt;
    case K::kUser:
      if (!is_user_id(v)) return fault(msg::kFieldPerson);
      return std::nullopt;
    case K::kInteger: {
      // whole_number refuses fractions, non-numbers and values from 2^63 up, so these fail just as
      // out-of-range numbers do.
      const auto n = whole_number(v);
      if (!n || *n < f.min || *n > f.max)
        return fault(msg::kFieldWhole,
                     {{"min", std::to_string(f.min)}, {"max", std::to_string(f.max)}});
      return std::nullopt;
    }
    // Whole numbers and fractions both pass; NaN and infinity do not.
    case K::kNumber:
      if (!v.is_number() || !std::isfinite(v.get<double>())) return fault(msg::kFieldNumber);
      return std::nullopt;
    case K::kBoolean:
      if (!v.is_boolean()) return fault(msg::kFieldBoolean);
      return std::nullopt;
    case K::kDate:
      if (!v.is_string() || !parse_date(v.get_ref<const std::string&>()))
        return fault(msg::kFieldDate);
      return std::nullopt;
    case K::kDateTime:
      if (!v.is_string() || !is_date_time(v.get_ref<const std::string&>()))
        return fault(msg::kFieldDateTime);
      return std::nullopt;
    case K::kWeekdays: {
      if (!v.is_array()) return fault(msg::kFieldWeekdays);
      // Each day must be above the one before, and the first must be above 0. For example, [1, 3,
      // 5] passes, while [3, 3], [5, 2] and [8] fail; an empty list passes.
      std::int64_t last = 0;
      for (const auto& d : v) {
        const auto day = whole_number(d);
        if (!day || *day <= last || *day > 7) return fault(msg::kFieldWeekdays);
        last = *day;
      }
      return std::nullopt;
    }
    // A value that is not text matches no choice and falls through to the fault.
    case K::kChoice:
      for (const auto c : f.choices)
        if (v.is_string() && v.get_ref<const std::string&>() == c) return std::nullopt;
      return fault(msg::kFieldChoice, {{"choices", describe_choices(f.choices)}});
    // Any value for a server field is refused, whatever its type.
    case K::kServer:
      return fault(msg::kSetByServer);
  }
  // Reached only for a kind that none of the cases above handles.
  return fault(msg::kFieldInvalid);
}

// A value kept in an open entity: anything but a deep structure.
bool is_plain_value(const nlohmann::json& v) {
  // Strings of up to 5000 characters, arrays of at most 100 primitives, and single primitives
  // pass; objects and nested arrays fail.
  if (v.is_string()) return util::char_count(v.get_ref<const std::string&>()) <= 5000;
  if (v.is_array()) {
    for (const auto& item : v)
      if (!item.is_primitive()) return false;
    return v.size() <= 100;
  }
  return v.is_primitive();
}

}  // namespace

// A linear search through the entity's fields; gives none for an unknown name or for an entity
// that has no fields.
const FieldDef* EntityDef::field(std::string_view field_name) const {
  for (const FieldDef& f : fields)
    if (f.name == field_name) return &f;
  return nullptr;
}

std::span<const std::string_view> sync_entity_names() {
  return kSyncNames;
}

// A linear search through the 18 entries of kEntities, which include ledger_entry as well as the
// pulled entities.
const EntityDef* find_entity(std::string_view name) {
  for (const EntityDef& e : kEntities)
    if (e.name == name) return &e;
  return nullptr;
}

// Each byte is checked on its own, so any non-ASCII byte fails.
bool is_record_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (const char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool is_user_id(const nlohmann::json& value) {
  // An integer id must be positive. One too large for int64 reads as none, becomes 0 and fails. A
  // text id must follow the record id rule.
  if (value.is_number_integer()) return whole_number(value).value_or(0) > 0;
  return value.is_string() && is_record_id(value.get_ref<const std::string&>());
}

std::optional<std::string> check_patch(const EntityDef& entity, const nlohmann::json& patch) {
  // The checks stop at the first fault, so only one problem is reported for each patch.
  if (!patch.is_object()) return msg::kPatchNotObject;
  // A patch with more than 100 fields fails before any of its fields is looked at.
  if (patch.size() > 100) return msg::kTooManyFields;
  for (const auto& [name, value] : patch.items()) {
    // An open entity keeps any field whose name is 1 to 64 characters long and whose value is
    // plain, without looking at a field table.
    if (entity.open) {
      if (name.empty() || name.size() > 64 || !is_plain_value(value))
        return util::fill_holes(msg::kNotKept, {{"field", name}});
      continue;
    }
    const FieldDef* f = entity.field(name);
    if (!f) return util::fill_holes(msg::kNotAField, {{"field", name}, {"entity", entity.name}});
    // A null clears the field and skips check_value, except on server fields, which devices may
    // not clear either.
    if (value.is_null()) {
      if (f->kind == K::kServer) return util::fill_holes(msg::kSetByServer, {{"field", name}});
      continue;
    }
    if (auto fault = check_value(*f, value)) return fault;
  }
  return std::nullopt;
}

}  // namespace rezevo::sync
