// The standalone edition's backup: an SQLite database with the tables below, one row per item,
// keyed by an `id` column (text or a whole number). docs/standalone-import.md gives the layout.
//
//   areas (id, name, sort_order)                 payment_methods (id, name, sort_order)
//   services (id, name, is_default)              customers (id, name, company_name, reference)
//   addresses (id, customer_id, house_no, line1, line2, town, county, postcode, is_billing)
//   contacts (id, customer_id, first_name, last_name, phone, mobile, email, is_primary)
//   jobs (id, customer_id, address_id, service_id, area_id, round_order, price_pence,
//         frequency_weeks, is_oneoff, next_due, last_cleaned, status, description)
//   notes (id, customer_id, job_id, body, note_date, print_on_list)
//   ledger (id, customer_id, job_id, entry_date, kind, amount_pence, payment_method_id, details)
//
// The file is hostile input. It is opened read-only and immutable from a private copy, with
// extensions, triggers and views switched off, schema code untrusted, small length limits and
// a time limit; a file holding a view or trigger is refused outright. Every value is checked
// against the record rules devices' changes meet, and every reference must name a row of the
// file. Nothing in it runs as SQL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "store/ledger.h"

struct sqlite3;

namespace rezevo::import {

struct StandaloneCounts {
  std::int64_t customers = 0;
  std::int64_t jobs = 0;
  std::int64_t rounds = 0;
  std::int64_t records = 0;  // every row, ledger rows included
};

struct StandaloneVisitor {
  std::function<void(const std::string& entity, const std::string& id, nlohmann::json&& data)>
      record = [](const std::string&, const std::string&, nlohmann::json&&) {};
  std::function<void(store::LedgerEntry&&)> ledger = [](store::LedgerEntry&&) {};
};

class StandaloneFile {
 public:
  // Opens the file at `path`; throws backup::BackupError when it is not one.
  explicit StandaloneFile(const std::string& path);

  // Reads and checks every row, handing each to the visitor in an order where references point
  // back; throws backup::BackupError.
  StandaloneCounts read(const StandaloneVisitor& visitor);

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Close> db_;
  std::int64_t deadline_ = 0;  // steady-clock milliseconds
};

}  // namespace rezevo::import
