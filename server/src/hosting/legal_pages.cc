/*
 * Registers a GET route for each page in kPages. Each request reads the operator's HTML file from
 * the data folder afresh. When the file cannot be opened, a generated placeholder is sent instead.
 * Both the file and the placeholder get the same content security, caching and nosniff headers as
 * the static files.
 */
#include "hosting/legal_pages.h"

#include <fstream>
#include <iterator>
#include <string>

#include "hosting/static_files.h"

namespace rezevo::hosting {
namespace {

struct LegalPage {
  const char* path;
  const char* file;
  const char* title;
};

constexpr LegalPage kPages[] = {
    {"/terms", "terms.html", "Terms of Service"},
    {"/privacy", "privacy.html", "Privacy Policy"},
};

// Puts the page's title into the head, the heading and the body sentence.
std::string placeholder(const LegalPage& page) {
  return std::string("<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">") +
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
         page.title +
         "</title></head>\n<body style=\"font-family: sans-serif; max-width: 40em; "
         "margin: 2em auto; padding: 0 1em; line-height: 1.5\">\n<h1>" +
         page.title + "</h1>\n<p>Whoever runs this server has not published their " + page.title +
         " yet. Please ask them for it.</p>\n</body></html>\n";
}

}  // namespace

void register_legal_pages(http::Router& router, const std::filesystem::path& data_dir) {
  for (const LegalPage& page : kPages) {
    router.add("GET", page.path,
               [file = data_dir / page.file, &page](const http::Request&, httplib::Response& res) {
                 std::ifstream in(file, std::ios::binary);
                 const std::string text = in ? std::string(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>())
                                             : placeholder(page);
                 res.set_header("Content-Security-Policy", kContentSecurityPolicy);
                 res.set_header("Cache-Control", "no-cache");
                 res.set_header("X-Content-Type-Options", "nosniff");
                 res.set_content(text, "text/html; charset=utf-8");
               });
  }
}

}  // namespace rezevo::hosting
