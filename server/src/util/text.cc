#include "util/text.h"

#include <algorithm>
#include <cctype>

namespace rezevo::util {

namespace {
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

std::string trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

bool is_valid_email(std::string_view email) {
  if (email.empty() || email.size() > 254) return false;
  for (const char c : email) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' ||
        c == '\\' || c == '(' || c == ')')
      return false;
  }
  const auto at = email.find('@');
  if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos)
    return false;
  const auto domain = email.substr(at + 1);
  const auto dot = domain.rfind('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size() &&
         domain.find("..") == std::string_view::npos && domain.front() != '.';
}

std::string normalize_email(std::string_view email) {
  return ascii_lower(trim(email));
}

std::string name_key(std::string_view name) {
  std::string folded;
  bool in_space = false;
  for (const char c : trim(name)) {
    if (is_space(c)) {
      in_space = true;
      continue;
    }
    if (in_space) folded.push_back(' ');
    in_space = false;
    folded.push_back(c);
  }
  return ascii_lower(folded);
}

}  // namespace rezevo::util
