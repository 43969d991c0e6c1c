// Bridge messages: what the page's `RezevoShell` calls carry, as plain C++ values.
//
// The platform layer turns each posted script value into a `Value`; `parse_request` turns that
// into one typed request or the text the page's promise is rejected with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rezevo::bridge {

using Bytes = std::vector<std::uint8_t>;

// A script value, as far as the bridge cares. Objects keep their properties in order.
struct Value {
  struct Undefined {};
  struct Null {};
  using Array = std::vector<Value>;
  using Object = std::vector<std::pair<std::string, Value>>;
  std::variant<Undefined, Null, bool, double, std::string, Bytes, Array, Object> data;

  const Value* get(std::string_view key) const;  // property of an object, or nullptr
  bool is_undefined() const { return std::holds_alternative<Undefined>(data); }
  bool is_nullish() const { return is_undefined() || std::holds_alternative<Null>(data); }
  const std::string* text() const { return std::get_if<std::string>(&data); }
};

struct InvokeRequest {
  std::string command;
  Value payload;
};
struct VersionRequest {};
struct SaveDialogRequest {
  std::string suggested_name;
  std::string filter_name;
  std::vector<std::string> extensions;
};
// writeTextFile's text or writeFile's bytes, written as they are.
struct WriteFileRequest {
  std::string path;
  std::string contents;
};

// The most writeFile takes: an open export as large as an import accepts. The page, the script
// message and the shell each hold a copy while it travels.
inline constexpr std::size_t kMaxWrittenFile = 64u << 20;
struct SecretGetRequest {
  std::string key;
};
struct SecretSetRequest {
  std::string key;
  std::string value;
};
struct SecretRemoveRequest {
  std::string key;
};
struct UpdateCheckRequest {};
struct UpdateInstallRequest {
  std::string version;  // the version the check offered
};
struct RestartRequest {};

using Request = std::variant<InvokeRequest, VersionRequest, SaveDialogRequest, WriteFileRequest,
                             SecretGetRequest, SecretSetRequest, SecretRemoveRequest,
                             UpdateCheckRequest, UpdateInstallRequest, RestartRequest>;

// Either a request or the error text for the page.
using ParseResult = std::variant<Request, std::string>;

// Reads `{op: "...", args: [...]}` as posted by the injected script. The payload of "invoke"
// comes as `{bytes: "<base64>"}` for raw bytes, `{value: ...}` for structured data or `{}` for
// none, and is handed on as Bytes, the value itself or undefined.
ParseResult parse_request(const Value& message);

// Strict standard base64 (with padding); nothing when the text is not base64.
std::optional<Bytes> decode_base64(std::string_view text);

}  // namespace rezevo::bridge
