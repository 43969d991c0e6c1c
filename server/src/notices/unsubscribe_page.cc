/*
 * Builds the HTML of the unsubscribe flow: question_page wraps the question and a POST form,
 * answer_page wraps one sentence, and both go through page, which adds the head, a title with the
 * company filled in and a matching heading. Each localized text and the company name are escaped,
 * and only markup built here goes in raw.
 */
#include "notices/unsubscribe_page.h"

#include "notices/wording.h"
#include "util/text.h"

namespace rezevo::notices {
namespace {

// Maps the five characters special in HTML text and quoted attributes to entities, so a&b<c
// becomes a&amp;b&lt;c; every other byte, UTF-8 included, passes unchanged.
std::string escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// `inner` is inserted as it is, so callers escape whatever text they put into it.
std::string page(std::string_view language, const std::string& company, const std::string& inner) {
  const auto title = util::fill_holes(fixed_words(language).page_title, {{"company", company}});
  return "<!doctype html><html lang=\"" + escape(language) +
         "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width,initial-scale=1\"><title>" +
         escape(title) +
         "</title><style>body{font-family:sans-serif;max-width:32rem;margin:3rem auto;padding:0 "
         "1rem;line-height:1.5}button{font-size:1rem;padding:.5rem 1rem}</style></head><body><h1>" +
         escape(title) + "</h1>" + inner + "</body></html>";
}

}  // namespace

std::string question_page(std::string_view language, const std::string& company,
                          const std::string& action) {
  const auto& words = fixed_words(language);
  return page(language, company,
              "<p>" + escape(util::fill_holes(words.page_question, {{"company", company}})) +
                  "</p><form method=\"post\" action=\"" + escape(action) + "\"><button>" +
                  escape(words.page_button) + "</button></form>");
}

std::string answer_page(std::string_view language, const std::string& company,
                        std::string_view sentence) {
  return page(language, company,
              "<p>" + escape(util::fill_holes(sentence, {{"company", company}})) + "</p>");
}

}  // namespace rezevo::notices
