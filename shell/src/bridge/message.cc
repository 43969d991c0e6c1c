#include "bridge/message.h"

#include <string_view>

namespace rezevo::bridge {
namespace {

constexpr std::size_t kMaxSecretKey = 128;
constexpr std::size_t kMaxSecretValue = 16 * 1024;

// Reads the n-th argument as text; returns false when it is not text.
bool text_arg(const Value::Array& args, std::size_t n, std::string& out) {
  if (n >= args.size()) return false;
  const std::string* s = args[n].text();
  if (s == nullptr) return false;
  out = *s;
  return true;
}

bool valid_secret_key(const std::string& key) {
  if (key.empty() || key.size() > kMaxSecretKey) return false;
  for (const char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

ParseResult parse_save_dialog(const Value::Array& args) {
  SaveDialogRequest request;
  if (!text_arg(args, 0, request.suggested_name)) return std::string("The file name must be text.");
  const Value* filter = args.size() > 1 ? &args[1] : nullptr;
  if (filter == nullptr || filter->is_nullish()) return Request{std::move(request)};
  const Value* name = filter->get("name");
  const Value* extensions = filter->get("extensions");
  const auto* list = extensions ? std::get_if<Value::Array>(&extensions->data) : nullptr;
  if (name == nullptr || name->text() == nullptr || list == nullptr) {
    return std::string("The file filter needs a name and a list of extensions.");
  }
  request.filter_name = *name->text();
  for (const Value& ext : *list) {
    const std::string* s = ext.text();
    if (s == nullptr || s->empty() || s->find_first_of("/*?[]") != std::string::npos) {
      return std::string("The file filter needs a name and a list of extensions.");
    }
    request.extensions.push_back(*s);
  }
  return Request{std::move(request)};
}

ParseResult parse_secret(std::string_view op, const Value::Array& args) {
  std::string key;
  if (!text_arg(args, 0, key) || !valid_secret_key(key)) {
    return std::string("The secret's key must be a short name.");
  }
  if (op == "secret.get") return Request{SecretGetRequest{std::move(key)}};
  if (op == "secret.remove") return Request{SecretRemoveRequest{std::move(key)}};
  std::string value;
  if (!text_arg(args, 1, value) || value.size() > kMaxSecretValue) {
    return std::string("The secret's value must be text.");
  }
  return Request{SecretSetRequest{std::move(key), std::move(value)}};
}

}  // namespace

const Value* Value::get(std::string_view key) const {
  const auto* object = std::get_if<Object>(&data);
  if (object == nullptr) return nullptr;
  for (const auto& [name, value] : *object) {
    if (name == key) return &value;
  }
  return nullptr;
}

ParseResult parse_request(const Value& message) {
  const Value* op_value = message.get("op");
  const Value* args_value = message.get("args");
  const std::string* op = op_value ? op_value->text() : nullptr;
  const auto* args = args_value ? std::get_if<Value::Array>(&args_value->data) : nullptr;
  if (op == nullptr || args == nullptr) return std::string("Malformed call to the shell.");

  if (*op == "invoke") {
    std::string command;
    if (!text_arg(*args, 0, command)) return std::string("The command name must be text.");
    return Request{InvokeRequest{std::move(command), args->size() > 1 ? (*args)[1] : Value{}}};
  }
  if (*op == "version") return Request{VersionRequest{}};
  if (*op == "saveDialog") return parse_save_dialog(*args);
  if (*op == "writeTextFile") {
    WriteTextFileRequest request;
    if (!text_arg(*args, 0, request.path) || !text_arg(*args, 1, request.text)) {
      return std::string("writeTextFile needs a path and a text.");
    }
    return Request{std::move(request)};
  }
  if (*op == "secret.get" || *op == "secret.set" || *op == "secret.remove") {
    return parse_secret(*op, *args);
  }
  return "The shell does not offer " + *op + ".";
}

}  // namespace rezevo::bridge
