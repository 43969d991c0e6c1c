// Which payment methods count as cash or cheques a worker brings back, by their names.
#include "money/cash_methods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rezevo::money {
namespace {

TEST(CarriedMoney, ToldByAWordOfTheName) {
  using C = CarriedMoney;
  const std::vector<std::pair<std::string, std::optional<C>>> cases = {
      {"Cash", C::cash},
      {"CASH (office)", C::cash},
      {"pm-cash", C::cash},
      {"Espèces", C::cash},
      {"Gotówka", C::cash},
      {"Bar", C::cash},
      {"Cheque", C::cheque},
      {"Cheques", C::cheque},
      {"Check", C::cheque},
      {"Chèque", C::cheque},
      {"Scheck", C::cheque},
      {"Czek", C::cheque},
      {"Card", std::nullopt},
      {"Bank transfer", std::nullopt},
      {"GoCardless", std::nullopt},
      {"Cashback card", std::nullopt},  // a word that only starts with "cash"
      {"Barclays transfer", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(carried_money(name), expected) << name;
}

}  // namespace
}  // namespace rezevo::money
