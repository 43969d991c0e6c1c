// The words of customer notices in each language of the client: the default wording of each
// notice (which a company may replace per language), and the fixed words around it (the
// unsubscribe footer, the unsubscribe page). English of Britain is the fallback; American
// English shares it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rezevo::notices {

inline constexpr std::array<std::string_view, 9> kLanguages = {
    "en-GB", "en-US", "fr", "de", "it", "es", "pt-PT", "pt-BR", "pl"};
inline constexpr std::array<std::string_view, 3> kKinds = {"reminder", "receipt", "statement"};

bool is_language(std::string_view id);
bool is_kind(std::string_view kind);

struct Wording {
  std::string subject;
  std::string body;
};

// Holes: {customer}, {company}; a reminder also {jobs}, {date}; a receipt {jobs}, {paid},
// {balance}; a statement {date}, {balance}.
Wording default_wording(std::string_view language, std::string_view kind);

// The fixed words, each with its holes.
struct FixedWords {
  std::string_view footer;         // {company}, {link}
  std::string_view customer;       // in place of a name that cannot be shown
  std::string_view visit;          // in place of a service name that cannot be shown
  std::string_view page_title;     // {company}
  std::string_view page_question;  // {company}
  std::string_view page_button;
  std::string_view page_done;  // {company}
  std::string_view page_used;
  std::string_view page_invalid;
};

const FixedWords& fixed_words(std::string_view language);

}  // namespace rezevo::notices
