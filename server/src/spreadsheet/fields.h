// What a column of an uploaded spreadsheet can hold, the mapping of our fields to the file's
// columns, and the mapping suggested from the names in the file's first row.
#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rezevo::spreadsheet {

enum class Field {
  kName,
  kCompany,
  kHouse,
  kStreet,
  kTown,
  kPostcode,
  kPhone,
  kMobile,
  kEmail,
  kArea,
  kService,
  kPrice,
  kFrequency,
  kNextDue,
  kNotes,
  kBalance,
};
inline constexpr std::size_t kFieldCount = 16;

// The name a mapping gives each field ("name", "next_due", ...), in the order of Field.
std::string_view key_of(Field field);

// Which column (counted from 0) holds each field; none where the file has no such column.
class Mapping {
 public:
  std::optional<std::size_t> column(Field field) const {
    return columns_[static_cast<std::size_t>(field)];
  }
  void set(Field field, std::size_t column) { columns_[static_cast<std::size_t>(field)] = column; }

  // From {"name": 0, "town": 3, ...}; none unless the name has a column, every column is one
  // of the file's and no column is chosen twice.
  static std::optional<Mapping> from_json(const nlohmann::json& value, std::size_t columns);
  // Guessed from the names of the first row; a name it does not know maps to nothing.
  static Mapping suggested(const std::vector<std::string>& header);
  nlohmann::json to_json() const;

 private:
  std::array<std::optional<std::size_t>, kFieldCount> columns_{};
};

}  // namespace rezevo::spreadsheet
