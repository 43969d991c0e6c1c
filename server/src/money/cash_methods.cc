#include "money/cash_methods.h"

#include <algorithm>
#include <array>
#include <string>

namespace rezevo::money {
namespace {

// Lower case, as the starting methods are named in each language (and their plurals).
constexpr std::array<std::string_view, 8> kCashWords = {
    "cash", "bar", "espèces", "contanti", "efectivo", "numerário", "dinheiro", "gotówka"};
constexpr std::array<std::string_view, 12> kChequeWords = {
    "cheque", "cheques", "check",   "checks",  "chèque", "chèques",
    "scheck", "schecks", "assegno", "assegni", "czek",   "czeki"};

bool word_byte(unsigned char c) {
  // Bytes of letters beyond ASCII (UTF-8) belong to words; so do ASCII letters.
  return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

std::optional<CarriedMoney> carried_money(std::string_view name) {
  std::string word;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    const unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
    if (word_byte(c)) {
      word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      continue;
    }
    if (listed(kCashWords, word)) return CarriedMoney::cash;
    if (listed(kChequeWords, word)) return CarriedMoney::cheque;
    word.clear();
  }
  return std::nullopt;
}

}  // namespace rezevo::money
