/*
 * Reads the JSON body of a print request into a PrintModel. Fields wraps either the top-level body
 * or a nested object and reads typed values, refusing a wrong shape with 422 and a path such as
 * sections[2].rows[5].notes, and an oversized text or list with 413. read_print_model checks the
 * section count and the total row count before reading any row, then reads each section and its
 * rows in order.
 */
#include "print/print_model.h"

#include <nlohmann/json.hpp>

#include "http/errors.h"
#include "http/json_body.h"
#include "print/messages.h"
#include "util/text.h"

namespace rezevo::print {
namespace {

using nlohmann::json;

[[noreturn]] void out_of_form(const std::string& where, const std::string& what) {
  throw http::HttpError(422, util::fill_holes(msg::kNotInForm, {{"where", where}, {"what", what}}));
}

[[noreturn]] void too_much() {
  throw http::HttpError(413, msg::kNothingOrTooMuch);
}

// Line breaks, tabs and other control characters would upset a one-line layout; the PDF shows
// them as spaces.
std::string cleaned(std::string text) {
  // Works byte by byte, and every byte of a multibyte UTF-8 sequence is 0x80 or above, so those
  // pass untouched; only ASCII control bytes and DEL become spaces.
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return text;
}

// One JSON object of the model, read field by field; `where` names it in refusals. A field
// given as null counts as missing.
class Fields {
 public:
  explicit Fields(const http::JsonBody& body) : body_(&body) {}
  // A nested reader; a value that is not an object is refused at once, with the path it was given.
  Fields(const json& object, std::string where) : object_(&object), where_(std::move(where)) {
    if (!object.is_object()) out_of_form(where_, "must be an object");
  }

  std::string text(const char* name, std::size_t max_bytes = kMaxTextBytes) const {
    const json& v = get(name);
    if (!v.is_string()) out_of_form(path(name), "must be text");
    const auto& s = v.get_ref<const std::string&>();
    // The limit applies to the raw byte length; cleaning keeps that length.
    if (s.size() > max_bytes) too_much();
    return cleaned(s);
  }

  bool flag(const char* name) const {
    const json& v = get(name);
    if (!v.is_boolean()) out_of_form(path(name), "must be true or false");
    return v.get<bool>();
  }

  std::int64_t count(const char* name) const {
    const json& v = get(name);
    // Refuses negative and non-integer values, so -1 and 2.0 are both refused.
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0)
      out_of_form(path(name), "must be a whole number, 0 or more");
    return v.get<std::int64_t>();
  }

  const json& list(const char* name) const {
    const json& v = get(name);
    if (!v.is_array()) out_of_form(path(name), "must be a list");
    return v;
  }

  Fields object(const char* name) const { return Fields(get(name), path(name)); }

  // Builds the dotted path used in refusals: a top-level field reads as "labels", a field inside
  // it as "labels.done".
  std::string path(const std::string& name) const {
    return where_.empty() ? name : where_ + "." + name;
  }

 private:
  const json& get(const char* name) const {
    // Top-level fields come from body_->value, nested ones from the object; a nested null is
    // skipped, so it counts as missing.
    const json* v = body_ ? body_->value(name) : nullptr;
    if (object_) {
      const auto it = object_->find(name);
      if (it != object_->end() && !it->is_null()) v = &*it;
    }
    if (!v) out_of_form(path(name), "is missing");
    return *v;
  }

  const http::JsonBody* body_ = nullptr;
  const json* object_ = nullptr;
  std::string where_;
};

// Seventeen texts given by position in braces, so their order must match PrintLabels.
PrintLabels read_labels(const Fields& f) {
  return {f.text("done"),      f.text("dueDate"),    f.text("jobDetails"), f.text("balance"),
          f.text("price"),     f.text("due"),        f.text("collected"),  f.text("title"),
          f.text("totalJobs"), f.text("totalValue"), f.text("printedOn"),  f.text("worksheet"),
          f.text("page"),      f.text("noJobs"),     f.text("notes"),      f.text("lastDone"),
          f.text("cr")};
}

PrintRow read_row(const Fields& f) {
  PrintRow row;
  row.due = f.text("due");
  row.round = f.text("round");
  row.service = f.text("service");
  row.name = f.text("name");
  row.addr = f.text("addr");
  row.phone = f.text("phone");
  row.last = f.text("last");
  row.call_ahead = f.text("callAhead");
  // Notes get their own byte limit, kMaxNotesBytes, in place of kMaxTextBytes.
  row.notes = f.text("notes", kMaxNotesBytes);
  row.owed = f.flag("owed");
  row.credit = f.flag("credit");
  row.balance = f.text("balance");
  row.price = f.text("price");
  row.due_amount = f.text("dueAmt");
  return row;
}

}  // namespace

PrintModel read_print_model(const httplib::Request& req) {
  const http::JsonBody body(req);
  const Fields top(body);
  PrintModel model;
  model.printed = top.text("printed");
  model.total_jobs = top.count("totalJobs");
  model.total_value = top.text("totalValue");
  model.symbol = top.text("symbol");
  model.title = top.text("title");
  model.labels = read_labels(top.object("labels"));

  const json& sections = top.list("sections");
  // An empty list is refused with 422 and the same sentence used for too much, not with 413.
  if (sections.empty()) throw http::HttpError(422, msg::kNothingOrTooMuch);
  if (sections.size() > kMaxSections) too_much();
  // Counted before anything is read, so an oversized model costs no more than its parse.
  std::size_t rows_in_all = 0;
  for (const json& s : sections) {
    // An entry that is not an object, or has no rows array, counts zero here; the loop below
    // refuses it with its path.
    const auto rows = s.is_object() ? s.find("rows") : s.end();
    if (rows != s.end() && rows->is_array()) rows_in_all += rows->size();
  }
  if (rows_in_all > kMaxRows) too_much();

  model.sections.reserve(sections.size());
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Fields section(sections[i], "sections[" + std::to_string(i) + "]");
    PrintSection out{section.text("name"), {}};
    const json& rows = section.list("rows");
    out.rows.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
      out.rows.push_back(
          read_row(Fields(rows[r], section.path("rows[" + std::to_string(r) + "]"))));
    model.sections.push_back(std::move(out));
  }
  return model;
}

}  // namespace rezevo::print
