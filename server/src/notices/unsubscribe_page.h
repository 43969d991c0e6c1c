// The small page an unsubscribe link opens, in the customer's language: a question with one
// button (a plain visit changes nothing, as mail programs open links to look at them), then what
// happened. Every value is escaped; the page runs no script.
#pragma once

#include <string>
#include <string_view>

namespace rezevo::notices {

// The question with its button, posting back to `action`.
std::string question_page(std::string_view language, const std::string& company,
                          const std::string& action);
// One sentence.
std::string answer_page(std::string_view language, const std::string& company,
                        std::string_view sentence);

}  // namespace rezevo::notices
