/*
 * Table-driven unit tests for the sync entity list, field checks on patches, id checks, patch
 * merging and the per-record rules. Each case names an entity and some JSON, runs it through
 * find_entity with check_patch, or through check_record, and compares the returned message word
 * for word, or expects none when the input is accepted. Any change to the server's message wording
 * must be matched in these tables. Patch checks look only at the fields named in one patch. Record
 * rules also see the record as stored before, so they can refuse moves between parents.
 */
#include "sync/entities.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sync/patch.h"
#include "sync/record_rules.h"

namespace rezevo::sync {
namespace {

using nlohmann::json;

// Builds long multi-byte strings for the length-limit cases; repeat("é", 2000) is 2000 characters
// but 4000 UTF-8 bytes, and a count of zero or less gives an empty string.
std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The list is fixed at 17 names, in order: customer first, account tenth, signoff last. Every name
// must resolve through find_entity; "users" has no entry at all.
TEST(Entities, SyncListInItsOrder) {
  const auto names = sync_entity_names();
  ASSERT_EQ(names.size(), 17u);
  EXPECT_EQ(names.front(), "customer");
  EXPECT_EQ(names[9], "account");
  EXPECT_EQ(names.back(), "signoff");
  for (const auto n : names) ASSERT_NE(find_entity(n), nullptr) << n;
  // ledger_entry is on the list but is never sent to devices, and worksheet_user cannot be written
  // by a device.
  EXPECT_FALSE(find_entity("ledger_entry")->pulled);
  EXPECT_FALSE(find_entity("worksheet_user")->device_written);
  EXPECT_EQ(find_entity("users"), nullptr);
}

// Null is accepted for nullable fields such as price_pence and next_due. Server-set fields like an
// event's signoff are refused even when the patch sends null.
TEST(Entities, ChecksEachFieldOfAPatch) {
  struct Case {
    const char* entity;
    json patch;
    const char* fault;  // nullptr: accepted
  };
  const Case cases[] = {
      {"job", {{"price_pence", 1250}, {"frequency_weeks", 260}, {"freq_days", {1, 3, 7}}}, nullptr},
      {"job", {{"price_pence", nullptr}, {"next_due", nullptr}}, nullptr},
      {"job", {{"frequency_weeks", 261}}, "frequency_weeks must be a whole number from 1 to 260"},
      {"job", {{"frequency_weeks", 0}}, "frequency_weeks must be a whole number from 1 to 260"},
      {"job", {{"price_pence", -1}}, "price_pence must be a whole number from 0 to 1000000000000"},
      {"job",
       {{"price_pence", 12.5}},
       "price_pence must be a whole number from 0 to 1000000000000"},
      {"job",
       {{"duration_minutes", 1441}},
       "duration_minutes must be a whole number from 0 to 1440"},
      {"job",
       {{"freq_days", {3, 1}}},
       "freq_days must be a list of weekdays from 1 to 7, in order"},
      {"job", {{"freq_days", {8}}}, "freq_days must be a list of weekdays from 1 to 7, in order"},
      {"job",
       {{"status", "Paused"}},
       "status must be one of Active, Quote, On Hold, Suspended, InActive"},
      {"job", {{"next_due", "2026-02-30"}}, "next_due must be a date written YYYY-MM-DD"},
      {"job", {{"created", "2026-02-01T08:00:00"}}, nullptr},
      {"job",
       {{"created", "yesterday"}},
       "created must be a date and time written YYYY-MM-DDTHH:MM:SS"},
      {"job", {{"hide_price", "yes"}}, "hide_price must be true or false"},
      {"job", {{"customer", "c/../x"}}, "customer must be the id of a customer"},
      {"job", {{"colour", "red"}}, "colour is not a field of job"},
      {"address",
       {{"postcode", std::string(21, 'A')}},
       "postcode must be text of at most 20 characters"},
      {"worksheet",
       {{"name", std::string(201, 'w')}},
       "name must be text of at most 200 characters"},
      {"note", {{"position", 2.5}}, nullptr},
      {"event", {{"kind", "refund"}}, "kind must be one of complete, skip, payment, adjustment"},
      {"event", {{"signoff", "x"}}, "signoff is set by the server"},
      {"event", {{"signoff", nullptr}}, "signoff is set by the server"},
      {"ledger_entry", {{"kind", "charge"}, {"amount_pence", 2500}}, nullptr},
      {"ledger_entry",
       {{"amount_pence", -5}},
       "amount_pence must be a whole number from 0 to 1000000000000"},
      {"tax_code", {{"name", "VAT"}, {"rate", 20}}, nullptr},
      {"tax_code", {{"deep", {{"a", {{"b", 1}}}}}}, "deep is not a value this server keeps"},
      {"job", json::array(), "the patch must be an object of fields"},
      // Limits count characters, not the bytes of their UTF-8.
      {"note", {{"body", repeat("ł", 2600)}}, nullptr},
      {"job", {{"description", repeat("é", 2000)}}, nullptr},
      {"worksheet", {{"name", repeat("ü", 200)}}, nullptr},
      {"address", {{"postcode", "ÅÄÖ " + repeat("9", 16)}}, nullptr},
      {"worksheet", {{"name", repeat("ü", 201)}}, "name must be text of at most 200 characters"},
      // Numbers past the signed 64-bit range are read as unsigned; they must not wrap round.
      {"job",
       {{"price_pence", 18446744073709551615ull}},
       "price_pence must be a whole number from 0 to 1000000000000"},
      {"event",
       {{"amount_pence", 18446744073709551615ull}},
       "amount_pence must be a whole number from -1000000000000 to 1000000000000"},
      {"round",
       {{"sort_order", 9223372036854775808ull}},
       "sort_order must be a whole number from -1000000000 to 1000000000"},
      {"job",
       {{"freq_days", {1, 18446744073709551615ull}}},
       "freq_days must be a list of weekdays from 1 to 7, in order"},
  };
  // Every entity named in the cases must exist, because find_entity's result is dereferenced
  // without a check.
  for (const Case& c : cases) {
    const auto fault = check_patch(*find_entity(c.entity), c.patch);
    // value_or("(accepted)") turns an unexpected acceptance into a readable mismatch rather than a
    // read of an empty optional.
    if (c.fault)
      EXPECT_EQ(fault.value_or("(accepted)"), c.fault) << c.entity << " " << c.patch.dump();
    else
      EXPECT_FALSE(fault) << c.entity << " " << c.patch.dump() << ": " << *fault;
  }
}

// Record ids must be non-empty, at most 64 characters (65 fails) and contain no space. User ids
// must be positive JSON integers: 0, a boolean and the largest unsigned 64-bit value are all
// refused.
TEST(Entities, RecordIds) {
  EXPECT_TRUE(is_record_id("0b8e4c1e-6f2a-4d8e-9f1a-2b3c4d5e6f70"));
  EXPECT_FALSE(is_record_id(""));
  EXPECT_FALSE(is_record_id(std::string(65, 'a')));
  EXPECT_FALSE(is_record_id("a b"));
  EXPECT_TRUE(is_user_id(json(12)));
  EXPECT_FALSE(is_user_id(json(0)));
  EXPECT_FALSE(is_user_id(json(true)));
  EXPECT_FALSE(is_user_id(json(18446744073709551615ull)));
}

// A null in the patch removes that field, named fields overwrite, and unnamed ones stay. A null
// stored record counts as empty, so nulls in the patch never appear in the result: {x:1, y:null}
// gives {x:1}.
TEST(Patch, NullClearsAndUnnamedFieldsStay) {
  const json stored = {{"name", "Ann"}, {"company_name", "Ann Ltd"}, {"reference", "A1"}};
  const json merged = apply_patch(stored, {{"company_name", nullptr}, {"name", "Anne"}});
  EXPECT_EQ(merged, (json{{"name", "Anne"}, {"reference", "A1"}}));
  EXPECT_EQ(apply_patch(nullptr, {{"x", 1}, {"y", nullptr}}), (json{{"x", 1}}));
}

// check_record takes the entity, the record id, the record after the change and a pointer to the
// stored one. It returns an optional whose message says why the record is refused.
TEST(RecordRules, WhatEachRecordMustSay) {
  const json tick = {{"kind", "complete"}, {"job", "j"}, {"entry_date", "2026-01-01"}};
  struct Case {
    const char* entity;
    json after;
    json before;          // null: a new record
    const char* message;  // nullptr: kept
  };
  const Case cases[] = {
      {"note", {{"body", "gate code 1234"}}, nullptr, "a note needs a customer or a job"},
      {"note", {{"job", "j"}}, nullptr, nullptr},
      {"address",
       {{"customer", "c2"}},
       {{"customer", "c1"}},
       "an address or contact cannot be moved to another customer"},
      {"contact", {{"customer", "c1"}, {"phone", "1"}}, {{"customer", "c1"}}, nullptr},
      {"contact", {{"phone", "1"}}, nullptr, "contact records need their customer"},
      {"event", tick, nullptr, "a tick must say which worksheet it was done on"},
      {"event",
       {{"kind", "payment"},
        {"customer", "c"},
        {"entry_date", "2026-01-01"},
        {"amount_pence", 500}},
       nullptr,
       "a payment is money received: its amount must be below zero"},
      {"event",
       {{"kind", "payment"}, {"customer", "c"}, {"entry_date", "2026-01-01"}},
       nullptr,
       "a payment is money received: its amount must be below zero"},
      {"event",
       {{"kind", "payment"},
        {"customer", "c"},
        {"entry_date", "2026-01-01"},
        {"amount_pence", -500}},
       nullptr,
       nullptr},
      {"event",
       {{"kind", "adjustment"},
        {"customer", "c"},
        {"entry_date", "2026-01-01"},
        {"amount_pence", 0}},
       nullptr,
       "an adjustment must change the balance by something"},
      {"event",
       {{"kind", "adjustment"}, {"entry_date", "2026-01-01"}, {"amount_pence", 5}},
       nullptr,
       "adjustment events need a customer or a job"},
      {"event",
       {{"kind", "skip"}, {"worksheet", "w"}},
       nullptr,
       "event records need their entry_date"},
      {"worksheet_item",
       {{"worksheet", "w2"}, {"job", "j"}},
       {{"worksheet", "w1"}, {"job", "j"}},
       "that job is not on that worksheet"},
      {"worksheet_item",
       {{"worksheet", "w1"}, {"job", "j"}, {"position", 3}},
       {{"worksheet", "w1"}, {"job", "j"}},
       nullptr},
      {"worker_perm",
       {{"user", "someone"}, {"record_payments", true}},
       nullptr,
       "a worker_perm's id must be its user's id"},
      {"worker_perm", {{"user", "u1"}}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // A null `before` in the table becomes nullptr, which check_record takes as a new record. That
    // is why the address and worksheet_item cases that change their parent need a stored record to
    // be refused.
    const json* before = c.before.is_null() ? nullptr : &c.before;
    // The record id passed is always "u1", so the worker_perm whose user is u1 is kept and the one
    // naming someone is refused.
    const auto r = check_record(c.entity, "u1", c.after, before);
    // Mirrors the patch test: "(kept)" stands in for no message so an unexpected acceptance
    // reports as a string mismatch.
    if (c.message)
      EXPECT_EQ(r ? r->message : "(kept)", c.message) << c.entity << " " << c.after.dump();
    else
      EXPECT_FALSE(r) << c.entity << " " << c.after.dump() << ": " << r->message;
  }
}

}  // namespace
}  // namespace rezevo::sync
