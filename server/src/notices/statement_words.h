// The fixed words of a statement's PDF in each language of the client, English of Britain the
// fallback. Holes: `dated` {date}, `page` {n} and {m}.
#pragma once

#include <string_view>

namespace rezevo::notices {

struct StatementWords {
  std::string_view title;
  std::string_view dated;
  std::string_view date;
  std::string_view entry;
  std::string_view amount;
  std::string_view balance;
  std::string_view brought_forward;
  std::string_view no_entries;
  std::string_view balance_due;
  std::string_view visit;
  std::string_view payment;
  std::string_view credit;
  std::string_view debit;
  std::string_view page;
  std::string_view file_name;  // without ".pdf"
};

const StatementWords& statement_words(std::string_view language);

}  // namespace rezevo::notices
