/*
 * Lays out amounts and dates for notices from a fixed table of number rules per language, and a
 * language not in the table takes the first row's rules. money_text splits pence into a whole part
 * and cents, marks the digit groups, then places the sign and the symbol. date_text only reorders
 * the parts of an ISO date.
 */
#include "notices/formats.h"

#include <algorithm>

namespace rezevo::notices {
namespace {

struct NumberLayout {
  std::string_view language;
  std::string_view decimal;
  std::string_view group;
  std::size_t group_from;  // digits of the whole part from which groups are marked
  bool symbol_before;
  std::string_view between;  // between the symbol and the amount
};

// layout_of falls back to the first row, so reordering the rows changes what an unknown language
// gets.
constexpr NumberLayout kLayouts[] = {
    {"en-GB", ".", ",", 4, true, ""},     {"en-US", ".", ",", 4, true, ""},
    {"fr", ",", " ", 4, false, " "},      {"de", ",", ".", 4, false, " "},
    {"it", ",", ".", 4, false, " "},      {"es", ",", ".", 5, false, " "},
    {"pt-PT", ",", " ", 5, false, " "},   {"pt-BR", ",", ".", 4, true, " "},
    {"pl", ",", "\u00a0", 5, false, " "},
};

const NumberLayout& layout_of(std::string_view language) {
  const auto it = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                               [&](const NumberLayout& l) { return l.language == language; });
  return it == std::end(kLayouts) ? kLayouts[0] : *it;
}

}  // namespace

std::string money_text(std::int64_t pence, std::string_view language, std::string_view symbol) {
  const auto& layout = layout_of(language);
  const bool negative = pence < 0;
  // Written from the unsigned value, so the most negative amount has a positive twin.
  const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(pence)
                                           : static_cast<std::uint64_t>(pence);
  const std::string whole = std::to_string(magnitude / 100);
  const std::uint64_t cents = magnitude % 100;
  std::string grouped;
  // A mark goes before each digit that starts a group of three counted from the right, and only
  // when the whole part has at least group_from digits: 1234 becomes 1,234 in en-GB (from 4) but
  // stays 1234 in es (from 5).
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (whole.size() >= layout.group_from && i > 0 && (whole.size() - i) % 3 == 0)
      grouped += layout.group;
    grouped += whole[i];
  }
  // Cents below ten get a leading zero, so 5 pence is written 0.05 or 0,05.
  std::string amount =
      grouped + std::string(layout.decimal) + (cents < 10 ? "0" : "") + std::to_string(cents);
  std::string out = negative ? "\u2212" : "";
  if (layout.symbol_before)
    out += std::string(symbol) + std::string(layout.between) + amount;
  else
    out += amount + std::string(layout.between) + std::string(symbol);
  return out;
}

std::string date_text(std::string_view iso_date, std::string_view language) {
  // A string of any other length comes back unchanged, and the separators at positions 4 and 7 are
  // not checked.
  if (iso_date.size() != 10) return std::string(iso_date);
  const auto year = iso_date.substr(0, 4);
  const auto month = iso_date.substr(5, 2);
  const auto day = iso_date.substr(8, 2);
  std::string out;
  if (language == "en-US")
    out.append(month).append("/").append(day).append("/").append(year);
  else if (language == "de" || language == "pl")
    out.append(day).append(".").append(month).append(".").append(year);
  else
    out.append(day).append("/").append(month).append("/").append(year);
  return out;
}

}  // namespace rezevo::notices
