// Checks every row of an uploaded spreadsheet against a mapping and says what importing it
// makes: customers with their address, contact, note, job and opening balance, and the areas
// and services the file names that the company does not have yet. A row with any value that is
// not valid is refused whole, with the sentence the client translates.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "spreadsheet/fields.h"
#include "spreadsheet/sheet.h"

namespace rezevo::spreadsheet {

// The company's areas and services by name_key of their names, giving their ids.
struct KnownNames {
  std::map<std::string, std::string> areas;
  std::map<std::string, std::string> services;
};

struct PlannedJob {
  std::optional<std::string> area;  // names as the file writes them
  std::optional<std::string> service;
  std::optional<std::int64_t> price_pence;
  std::int64_t frequency_weeks = 0;
  std::optional<std::string> next_due;
};

struct PlannedRow {
  std::string name;
  std::string company;
  std::map<std::string, std::string> address;  // field → text, only those given
  std::map<std::string, std::string> contact;
  std::optional<PlannedJob> job;
  std::string notes;
  std::int64_t balance_pence = 0;
};

struct Refusal {
  std::int64_t row = 0;
  std::string message;
};

struct Plan {
  std::vector<PlannedRow> rows;
  std::vector<Refusal> refused;
  // name_key → the name as the file first writes it, for each one the company lacks.
  std::map<std::string, std::string> new_areas;
  std::map<std::string, std::string> new_services;
  std::int64_t jobs = 0;
  std::int64_t balances = 0;
  std::int64_t balance_pence = 0;
};

Plan plan_import(const Sheet& sheet, const Mapping& mapping, const KnownNames& known);

}  // namespace rezevo::spreadsheet
