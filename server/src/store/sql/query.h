// One SQL statement as the shared store code sees it, whichever database runs it.
//
// A backend hands out a Cursor per statement: parameters bound by number (?1, ?2, ... in the
// statement text), then rows stepped through and columns read by number. Query wraps a Cursor
// with the binding helpers, so code above the seam binds strings, numbers, flags and optional
// text alike. Booleans are read with flag(): SQLite keeps them as 0 and 1, PostgreSQL as true
// and false. Every failure is a StoreError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rezevo::store::sql {

class Cursor {
 public:
  virtual ~Cursor() = default;

  virtual void bind_text(int index, std::string_view value) = 0;
  virtual void bind_integer(int index, std::int64_t value) = 0;
  virtual void bind_flag(int index, bool value) = 0;
  virtual void bind_null(int index) = 0;

  // Advances to the next row (running the statement first); false when there is none.
  virtual bool step() = 0;
  // Runs a statement that returns no rows; the number of rows it changed.
  virtual std::int64_t run() = 0;

  virtual std::string text(int column) const = 0;
  virtual std::int64_t integer(int column) const = 0;
  virtual bool flag(int column) const = 0;
  virtual bool is_null(int column) const = 0;
};

class Query {
 public:
  explicit Query(std::unique_ptr<Cursor> cursor) : cursor_(std::move(cursor)) {}

  Query& bind(int index, std::string_view value) {
    cursor_->bind_text(index, value);
    return *this;
  }
  Query& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Query& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Query& bind(int index, std::int64_t value) {
    cursor_->bind_integer(index, value);
    return *this;
  }
  Query& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Query& bind(int index, bool value) {
    cursor_->bind_flag(index, value);
    return *this;
  }
  Query& bind(int index, std::nullopt_t) {
    cursor_->bind_null(index);
    return *this;
  }
  Query& bind(int index, const std::optional<std::string>& value) {
    return value ? bind(index, *value) : bind(index, std::nullopt);
  }

  // Binds the arguments to parameters ?1, ?2, ... in order.
  template <typename... Args>
  Query& bind_all(const Args&... args) {
    int index = 0;
    (bind(++index, args), ...);
    return *this;
  }

  bool step() { return cursor_->step(); }
  std::int64_t run() { return cursor_->run(); }

  std::string text(int column) const { return cursor_->text(column); }
  std::int64_t integer(int column) const { return cursor_->integer(column); }
  bool flag(int column) const { return cursor_->flag(column); }
  bool is_null(int column) const { return cursor_->is_null(column); }

 private:
  std::unique_ptr<Cursor> cursor_;
};

}  // namespace rezevo::store::sql
