// Amounts and dates in a notice, laid out by the same fixed rules per language as the client's
// screens: the decimal and group marks, where the money symbol goes, and the order of a numeric
// date.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rezevo::notices {

// Signed pence with the money symbol: "£1,234.50", "1.234,50 €", "−5,00 zł".
std::string money_text(std::int64_t pence, std::string_view language, std::string_view symbol);

// A YYYY-MM-DD date as the language writes it in numbers: 05/03/2026, 03/05/2026, 05.03.2026.
std::string date_text(std::string_view iso_date, std::string_view language);

}  // namespace rezevo::notices
