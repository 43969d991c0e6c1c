// The envelope of one pushed change, read without trusting any of it: the op_id, the entity, the
// record id, upsert or delete, and the patch. A change whose envelope cannot be read is refused
// alone; the others of the push go on.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace rezevo::sync {

// The change's op_id, when it is text of 1 to 100 characters, none of them NUL.
std::optional<std::string> op_id_of(const nlohmann::json& op);

struct ChangeShape {
  std::string fault;  // why the change cannot be read; empty when it can
  std::string entity;
  std::string uuid;
  bool is_delete = false;
  const nlohmann::json* patch = nullptr;  // the change's patch, or an empty object when absent
};

// Reads the change's entity (one the server knows), uuid (a record id) and op.
ChangeShape read_change(const nlohmann::json& op);

}  // namespace rezevo::sync
