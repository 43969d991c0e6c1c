/*
 * Maps the sixteen importable fields to the keys used in a stored mapping and to the header
 * spellings that suggest them, all from one table indexed by the Field value. Mapping::from_json
 * checks a client's mapping against that table and the file's column count. Mapping::suggested
 * guesses a mapping from the first row's names. to_json writes the chosen columns back under the
 * same keys, so a mapping survives a trip through JSON.
 */
#include "spreadsheet/fields.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

namespace rezevo::spreadsheet {
namespace {

struct Known {
  Field field;
  std::string_view key;
  // Header names, lower case with everything but letters and digits left out.
  std::initializer_list<std::string_view> names;
};

// Entries must stay in the order of Field, because key_of indexes this array by the enum's value;
// an entry out of place would give back another field's key.
const Known kKnown[kFieldCount] = {
    {Field::kName, "name", {"name", "customer", "customername", "fullname", "contactname"}},
    {Field::kCompany, "company", {"company", "companyname", "business", "organisation"}},
    {Field::kHouse, "house", {"house", "houseno", "housenumber", "housename", "number", "no"}},
    {Field::kStreet, "street", {"street", "address", "address1", "addressline1", "line1", "road"}},
    {Field::kTown, "town", {"town", "city", "towncity", "village"}},
    {Field::kPostcode, "postcode", {"postcode", "postalcode", "zip", "zipcode", "postcodezip"}},
    {Field::kPhone, "phone", {"phone", "telephone", "tel", "landline", "phonenumber"}},
    {Field::kMobile, "mobile", {"mobile", "mob", "cell", "mobilephone", "cellphone"}},
    {Field::kEmail, "email", {"email", "emailaddress", "mail"}},
    {Field::kArea, "area", {"area", "round", "areaname", "roundname", "route"}},
    {Field::kService, "service", {"service", "jobtype", "servicename", "work"}},
    {Field::kPrice, "price", {"price", "cost", "charge", "jobprice", "amount"}},
    {Field::kFrequency, "frequency", {"frequency", "freq", "weeks", "frequencyweeks", "every"}},
    {Field::kNextDue, "next_due", {"nextdue", "due", "duedate", "nextdate", "nextvisit"}},
    {Field::kNotes, "notes", {"notes", "note", "comments", "comment", "instructions"}},
    {Field::kBalance, "balance", {"balance", "balanceowed", "owed", "owes", "debt", "arrears"}},
};

// Keeps only letters and digits, lower-cased, so "Post Code" and "post_code" both become
// "postcode" and meet the names listed above; the casts keep bytes above 0x7F from reaching
// isalnum and tolower as negative values.
std::string plain_name(std::string_view header) {
  std::string out;
  for (const char c : header)
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string_view key_of(Field field) {
  return kKnown[static_cast<std::size_t>(field)].key;
}

std::optional<Mapping> Mapping::from_json(const nlohmann::json& value, std::size_t columns) {
  if (!value.is_object()) return std::nullopt;
  Mapping out;
  std::set<std::size_t> taken;
  // For {"name": 0, "town": 3} and 5 columns, both keys are known, both columns are unsigned and
  // below 5, and none repeats, so name maps to 0 and town to 3. An unknown key, a negative or
  // fractional column, a column of 5 or more, or two keys on one column rejects the whole mapping.
  for (const auto& [key, column] : value.items()) {
    const Known* known = nullptr;
    for (const auto& k : kKnown)
      if (k.key == key) known = &k;
    if (!known || !column.is_number_unsigned()) return std::nullopt;
    const auto at = column.get<std::size_t>();
    if (at >= columns || !taken.insert(at).second) return std::nullopt;
    out.set(known->field, at);
  }
  // A mapping without the name column is refused even when every other entry is valid.
  if (!out.column(Field::kName)) return std::nullopt;
  return out;
}

Mapping Mapping::suggested(const std::vector<std::string>& header) {
  Mapping out;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const auto name = plain_name(header[i]);
    // A field takes only the first column whose name matches, so with the headers "Phone" and
    // "Tel" only column 0 maps to phone and the later column stays unmapped.
    for (const auto& k : kKnown)
      if (!out.column(k.field) && std::find(k.names.begin(), k.names.end(), name) != k.names.end())
        out.set(k.field, i);
  }
  return out;
}

nlohmann::json Mapping::to_json() const {
  auto out = nlohmann::json::object();
  // Fields without a column are left out rather than written as null, which is the shape from_json
  // reads back.
  for (const auto& k : kKnown)
    if (const auto at = column(k.field)) out[std::string(k.key)] = *at;
  return out;
}

}  // namespace rezevo::spreadsheet
