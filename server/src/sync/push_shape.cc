/*
 * Reads a pushed change's envelope without throwing. The first fault found is recorded as text in
 * the shape, and the caller refuses that change alone.
 */
#include "sync/push_shape.h"

#include "sync/entities.h"
#include "sync/json_fields.h"
#include "sync/messages.h"
#include "util/text.h"

namespace rezevo::sync {

std::optional<std::string> op_id_of(const nlohmann::json& op) {
  const auto id = text_field(op, "op_id");
  // No store's text can hold a NUL character.
  if (!id || id->empty() || id->size() > 100 || id->find('\0') != std::string::npos)
    return std::nullopt;
  return id;
}

ChangeShape read_change(const nlohmann::json& op) {
  // The static empty object lets patch always point at something, so callers may dereference it
  // even for a faulty change.
  static const nlohmann::json kNoFields = nlohmann::json::object();
  ChangeShape shape;
  shape.patch = &kNoFields;
  if (!op.is_object()) {
    shape.fault = msg::kChangeNotObject;
    return shape;
  }
  const auto entity = text_field(op, "entity");
  const auto uuid = text_field(op, "uuid");
  const auto kind = text_field(op, "op");
  // The first fault wins. An unknown entity is named in the message, while a missing or non-text
  // one gets its own message.
  if (!entity || !find_entity(*entity)) {
    shape.fault =
        entity ? util::fill_holes(msg::kUnknownEntity, {{"entity", *entity}}) : msg::kEntityNeeded;
  } else if (!uuid || !is_record_id(*uuid)) {
    shape.fault = msg::kUuidRule;
  } else if (kind != "upsert" && kind != "delete") {
    shape.fault = msg::kOpRule;
  } else {
    shape.entity = *entity;
    shape.uuid = *uuid;
    shape.is_delete = kind == "delete";
  }
  // The patch is pointed to even when a fault was found, and its type is not checked here.
  if (const auto it = op.find("patch"); it != op.end()) shape.patch = &*it;
  return shape;
}

}  // namespace rezevo::sync
