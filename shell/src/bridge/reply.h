// What a bridge call answers the page: a value that resolves its promise, or an error text that
// rejects it.
#pragma once

#include <functional>
#include <string>

namespace rezevo::bridge {

struct Result {
  enum class Kind { Undefined, Null, Text, Json, Error };
  Kind kind = Kind::Undefined;
  std::string text;  // the text, the JSON document or the error

  static Result undefined() { return {}; }
  static Result null() { return {Kind::Null, {}}; }
  static Result value(std::string text) { return {Kind::Text, std::move(text)}; }
  static Result json(std::string document) { return {Kind::Json, std::move(document)}; }
  static Result error(std::string text) { return {Kind::Error, std::move(text)}; }
};

// Called exactly once per call, on the window thread.
using Reply = std::function<void(Result)>;

}  // namespace rezevo::bridge
