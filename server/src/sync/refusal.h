// Why the server did not apply one change: a short code for programs and a sentence for people
// (devices translate the sentences of the server-message list).
#pragma once

#include <string>

namespace rezevo::sync {

struct Refusal {
  std::string code;  // "invalid", "forbidden", "not_found", "conflict"
  std::string message;

  static Refusal invalid(std::string m) { return {"invalid", std::move(m)}; }
  static Refusal forbidden(std::string m) { return {"forbidden", std::move(m)}; }
  static Refusal not_found(std::string m) { return {"not_found", std::move(m)}; }
  static Refusal conflict(std::string m) { return {"conflict", std::move(m)}; }
};

}  // namespace rezevo::sync
