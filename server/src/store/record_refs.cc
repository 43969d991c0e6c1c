/*
 * Maps each RefField to the column its value is indexed in, and reads that value from a record's
 * JSON fields as the text the index stores.
 */
#include "store/record_refs.h"

namespace rezevo::store {

const char* ref_column(RefField field) {
  switch (field) {
    case RefField::customer:
      return "customer_ref";
    case RefField::job:
      return "job_ref";
    case RefField::worksheet:
      return "worksheet_ref";
    case RefField::user:
      return "user_ref";
  }
  return "customer_ref";
}

std::optional<std::string> ref_of(const nlohmann::json& data, const char* field) {
  if (!data.is_object()) return std::nullopt;
  const auto it = data.find(field);
  if (it == data.end() || it->is_null()) return std::nullopt;
  // A string keeps its characters, so "C1" is indexed as C1; any other value is stored as its
  // compact JSON, so the number 42 becomes "42".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace rezevo::store
