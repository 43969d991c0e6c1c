/*
 * Turns a posted script Value into one typed Request or the error text the page sees.
 * parse_request checks the {op, args} shape, then passes the args to per-operation parsers that
 * check argument types and size limits. Base64 payloads are decoded by decode_base64. The helpers
 * share text_arg, which accepts an argument only when it is a string.
 */
#include "bridge/message.h"

#include <string_view>

namespace rezevo::bridge {
namespace {

// Secret keys are 1 to 128 characters of letters, digits, '.', '_' and '-'; values are at most
// 16384 bytes.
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
  // A missing, undefined or null second argument means no filter, which leaves filter_name and
  // extensions empty.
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
    // Slash and glob characters are refused because any_case_glob copies non-letters into the
    // pattern unchanged. An empty list passes and gives a filter with no extensions.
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
  // get and remove need only the key; any further argument is ignored.
  if (op == "secret.get") return Request{SecretGetRequest{std::move(key)}};
  if (op == "secret.remove") return Request{SecretRemoveRequest{std::move(key)}};
  std::string value;
  // The limit counts bytes of the string: 16384 passes, 16385 fails.
  if (!text_arg(args, 1, value) || value.size() > kMaxSecretValue) {
    return std::string("The secret's value must be text.");
  }
  return Request{SecretSetRequest{std::move(key), std::move(value)}};
}

// writeFile's bytes come as `{bytes: "<base64>"}`; their size is judged before they are decoded.
ParseResult parse_write_file(const Value::Array& args) {
  WriteFileRequest request;
  const Value* encoded = args.size() > 1 ? args[1].get("bytes") : nullptr;
  const std::string* text = encoded ? encoded->text() : nullptr;
  if (!text_arg(args, 0, request.path) || text == nullptr) {
    return std::string("writeFile needs a path and bytes.");
  }
  // Each 4 characters carry 3 bytes, minus the padding; 8 characters ending "==" give 8/4*3 - 2 =
  // 4 bytes. The check runs before decoding, so an oversized text is refused without building its
  // decoded copy. The whole_groups > padding test keeps the unsigned subtraction from wrapping on
  // a text like "==".
  const std::size_t padding = text->ends_with("==") ? 2 : text->ends_with('=') ? 1 : 0;
  const std::size_t whole_groups = text->size() / 4 * 3;
  if (whole_groups > padding && whole_groups - padding > kMaxWrittenFile) {
    return std::string("The file is too large to save (at most 64 MiB).");
  }
  // Length not a multiple of 4, or any bad character, is refused here rather than by the size
  // check.
  auto bytes = decode_base64(*text);
  if (!bytes) return std::string("The file's bytes are damaged.");
  request.contents.assign(bytes->begin(), bytes->end());
  return Request{std::move(request)};
}

// The invoke payload as sent on the wire: raw bytes, a structured value or nothing.
std::variant<Value, std::string> unwrap_payload(const Value::Array& args) {
  if (args.size() < 2 || args[1].is_undefined()) return Value{};
  const Value& wire = args[1];
  // Checked in order: "bytes" wins over "value"; an object with neither means no payload; a
  // non-object such as a bare number is malformed.
  if (const Value* encoded = wire.get("bytes")) {
    const std::string* text = encoded->text();
    auto bytes = text ? decode_base64(*text) : std::nullopt;
    if (!bytes) return std::string("The payload's bytes are damaged.");
    return Value{std::move(*bytes)};
  }
  if (const Value* value = wire.get("value")) return *value;
  if (std::holds_alternative<Value::Object>(wire.data)) return Value{};
  return std::string("Malformed call to the shell.");
}

}  // namespace

std::optional<Bytes> decode_base64(std::string_view text) {
  // Only padded base64 is accepted: "QQ" fails on length, while "QQ==" decodes to one byte.
  if (text.size() % 4 != 0) return std::nullopt;
  auto sextet = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is looked for only in the final group; an '=' anywhere else makes sextet fail.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    if (pad == 1 && text[i + 2] == '=') return std::nullopt;  // "x=y=" is not padding
    std::uint32_t group = 0;
    for (int k = 0; k < 4 - pad; ++k) {
      const int v = sextet(text[i + static_cast<std::size_t>(k)]);
      if (v < 0) return std::nullopt;
      // Each sextet fills six bits of a 24-bit group from the top: k = 0 shifts by 18, k = 3 by 0.
      group |= static_cast<std::uint32_t>(v) << (18 - 6 * k);
    }
    // Two pad characters leave one output byte, one pad leaves two, and none leaves three.
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(group));
  }
  return out;
}

// Searches the properties in order, so the first matching name wins; a non-object gives nullptr.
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
  // Both an op text and an args array are required, so {op: "version"} without args is malformed.
  if (op == nullptr || args == nullptr) return std::string("Malformed call to the shell.");

  if (*op == "invoke") {
    std::string command;
    if (!text_arg(*args, 0, command)) return std::string("The command name must be text.");
    auto payload = unwrap_payload(*args);
    if (auto* error = std::get_if<std::string>(&payload)) return std::move(*error);
    // The command name is not checked here; Dispatcher::invoke refuses unknown names.
    return Request{InvokeRequest{std::move(command), std::move(std::get<Value>(payload))}};
  }
  if (*op == "version") return Request{VersionRequest{}};
  if (*op == "saveDialog") return parse_save_dialog(*args);
  if (*op == "writeTextFile") {
    WriteFileRequest request;
    // writeTextFile reads the path and the text as two text arguments and fills the same
    // WriteFileRequest as writeFile.
    if (!text_arg(*args, 0, request.path) || !text_arg(*args, 1, request.contents)) {
      return std::string("writeTextFile needs a path and a text.");
    }
    return Request{std::move(request)};
  }
  if (*op == "writeFile") return parse_write_file(*args);
  if (*op == "secret.get" || *op == "secret.set" || *op == "secret.remove") {
    return parse_secret(*op, *args);
  }
  if (*op == "update.check") return Request{UpdateCheckRequest{}};
  if (*op == "update.install") {
    UpdateInstallRequest request;
    if (!text_arg(*args, 0, request.version)) return std::string("The version must be text.");
    return Request{std::move(request)};
  }
  if (*op == "restart") return Request{RestartRequest{}};
  // Same wording as Dispatcher::with_updates uses when no update service is present.
  return "The shell does not offer " + *op + ".";
}

}  // namespace rezevo::bridge
