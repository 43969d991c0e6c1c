// Which payment methods are money a worker carries back to the office. A method is only a
// name, so cash and cheques are told by the words of their names: the starting methods of
// every language and the names people give them ("Cash (office)", "Cheques").
#pragma once

#include <optional>
#include <string_view>

namespace rezevo::money {

enum class CarriedMoney { cash, cheque };

// Cash or a cheque when a word of `name`, in any mix of capitals, names one; else none.
std::optional<CarriedMoney> carried_money(std::string_view name);

}  // namespace rezevo::money
