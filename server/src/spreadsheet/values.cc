/*
 * Turns typed spreadsheet cells into pence, ISO dates, week counts and stored text. Each parser
 * narrows a string_view by trimming spaces and stripping decoration (minus, currency sign, unit
 * word), then checks that only digits and allowed marks remain, returning none on anything else.
 * Dates go back through sync::parse_date, so impossible days are refused.
 */
#include "spreadsheet/values.h"

#include <algorithm>
#include <charconv>

#include "sync/civil_date.h"
#include "sync/entities.h"
#include "util/text.h"

namespace rezevo::spreadsheet {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool drop_prefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool drop_suffix(std::string_view& text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

void drop_spaces(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
}

// Stops at the first sign found, so at most one sign is removed, from either end; the trim
// afterwards turns "€ 8" into "8".
void drop_currency(std::string_view& text) {
  for (const std::string_view sign : {"\xC2\xA3", "\xE2\x82\xAC", "$"}) {
    if (drop_prefix(text, sign) || drop_suffix(text, sign)) break;
  }
  drop_spaces(text);
}

// At most four digits, so the result stays within 9999 and cannot overflow; an empty or non-digit
// run gives none.
std::optional<int> number_of(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  int n = 0;
  for (const char c : digits) {
    if (!is_digit(c)) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::optional<std::int64_t> pence_of(std::string_view text) {
  drop_spaces(text);
  const bool minus = drop_prefix(text, "-");
  drop_currency(text);
  // The minus may stand before or after the sign, as in "-£3" or "£-3", but only once: "--3" keeps
  // a '-' and is refused below.
  const bool minus_after_sign = !minus && drop_prefix(text, "-");
  // The decimal mark is the last "." or "," followed by one or two digits and nothing else.
  std::string whole;
  std::string_view fraction;
  char decimal_mark = '\0';
  const auto mark = text.find_last_of(".,");
  // Only one or two characters after the last mark count as decimals: "1,234.50" splits into
  // "1,234" and "50", while "12.345" keeps no fraction.
  if (mark != std::string_view::npos && text.size() - mark - 1 <= 2 && text.size() - mark > 1) {
    fraction = text.substr(mark + 1);
    decimal_mark = text[mark];
    text = text.substr(0, mark);
  }
  // What is left is digits, perhaps grouped in threes by the other mark. Without decimals a
  // grouping mark is refused: "12.345" is twelve thousand in some countries and a slip in others.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      whole += c;
    } else if ((c == ',' || c == '.' || c == ' ') && !fraction.empty() && c != decimal_mark &&
               i > 0 && text.size() - i - 1 >= 3 && (text.size() - i - 1) % 3 == 0) {
      // For "1,234.50" the comma sits at i = 1 with three characters after it, so it is skipped as
      // a grouping mark.
      continue;
    } else {
      return std::nullopt;
    }
  }
  // Thirteen digits keep the whole part times 100 well inside int64 before the kMaxPence check.
  if (whole.empty() || whole.size() > 13 ||
      !std::all_of(fraction.begin(), fraction.end(), is_digit))
    return std::nullopt;
  std::int64_t pence = 0;
  std::from_chars(whole.data(), whole.data() + whole.size(), pence);
  pence *= 100;
  // One decimal means tenths: "12,5" gives 1200 + 50 = 1250.
  if (fraction.size() == 1) pence += (fraction[0] - '0') * 10;
  if (fraction.size() == 2) pence += (fraction[0] - '0') * 10 + (fraction[1] - '0');
  if (pence > sync::kMaxPence) return std::nullopt;
  return minus || minus_after_sign ? -pence : pence;
}

std::optional<std::string> date_of(std::string_view text) {
  drop_spaces(text);
  if (const auto iso = sync::parse_date(text)) return sync::format_date(*iso);
  const auto first = text.find_first_of("/.-");
  if (first == std::string_view::npos) return std::nullopt;
  const char mark = text[first];
  // The second separator must match the first, so "31/12-2026" is refused.
  const auto second = text.find(mark, first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto day = number_of(text.substr(0, first));
  const auto month = number_of(text.substr(first + 1, second - first - 1));
  const auto year_text = text.substr(second + 1);
  auto year = number_of(year_text);
  if (!day || !month || !year || *day > 31 || *month > 12 ||
      (year_text.size() != 2 && year_text.size() != 4))
    return std::nullopt;
  // A two-digit year falls in the 2000s: "31/12/26" becomes 2026-12-31.
  if (year_text.size() == 2) *year += 2000;
  const auto padded = [](int n, std::size_t width) {
    auto digits = std::to_string(n);
    return std::string(width - std::min(width, digits.size()), '0') + digits;
  };
  const auto iso = padded(*year, 4) + "-" + padded(*month, 2) + "-" + padded(*day, 2);
  // The day and month checks above only bound the values; this round trip refuses days such as
  // 31/02.
  if (const auto checked = sync::parse_date(iso)) return sync::format_date(*checked);
  return std::nullopt;
}

std::optional<std::int64_t> weeks_of(std::string_view text) {
  drop_spaces(text);
  for (const std::string_view unit : {"weeks", "week", "wks", "wk", "w"}) {
    if (drop_suffix(text, unit)) break;
  }
  drop_spaces(text);
  const auto n = number_of(text);
  if (!n || *n < 1 || *n > 260) return std::nullopt;
  return *n;
}

std::string text_of(std::string_view cell) {
  auto text = util::trim(cell);
  // The apostrophe is dropped only before a formula-like start: "'=SUM" becomes "=SUM", while
  // "'tis" stays as it is.
  if (text.size() > 1 && text.front() == '\'' &&
      std::string_view("=+-@\t\r'").find(text[1]) != std::string_view::npos)
    text.erase(0, 1);
  return text;
}

}  // namespace rezevo::spreadsheet
