// Fuzz target: the body of POST /print/pdf read into a print model, its table's columns sized
// for its amounts, and its rows planned onto pages as the PDF would place them. A refusal is fine;
// a crash, a leak, undefined behaviour or a model past its limits is not.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "http/errors.h"
#include "print/page_plan.h"
#include "print/print_model.h"
#include "print/table_columns.h"

namespace {

using namespace rezevo::print;

// Heights from the texts' lengths, so the plan sees rows of many sizes.
std::vector<PlanSection> plan_sections(const PrintModel& model) {
  std::vector<PlanSection> out;
  for (const auto& section : model.sections) {
    PlanSection plan{10.0 + static_cast<double>(section.name.size() % 50), {}};
    for (const auto& row : section.rows)
      plan.rows.push_back(12.0 + static_cast<double>((row.notes.size() + row.name.size()) % 900));
    if (plan.rows.empty()) plan.rows.push_back(12.0);
    out.push_back(std::move(plan));
  }
  return out;
}

// Widths from the amounts' lengths: the columns must still fill the page exactly, every width
// must stay positive, and the widest amount must fit its line.
void check_columns(const PrintModel& model) {
  double widest = 0;
  for (const auto& section : model.sections)
    for (const auto& row : section.rows)
      for (const auto* amount : {&row.balance, &row.price, &row.due_amount})
        widest = std::max(widest, 5.0 * static_cast<double>(amount->size()));
  const double content = 538.58;
  const TableColumns t =
      size_columns(content, widest, 5.0 * static_cast<double>(model.labels.balance.size()));
  double sum = 0;
  for (const double w : t.widths) {
    if (!(w > 0)) std::abort();
    sum += w;
  }
  if (std::abs(sum - content) > 0.01) std::abort();
  if (!(t.money_scale > 0 && t.money_scale <= 1)) std::abort();
  if (widest * t.money_scale > t.inner(kBalance) + 0.01) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  httplib::Request req;
  req.body.assign(reinterpret_cast<const char*>(data), size);
  req.set_header("Content-Type", "application/json");
  try {
    const PrintModel model = read_print_model(req);
    std::size_t rows = 0;
    for (const auto& section : model.sections) rows += section.rows.size();
    if (model.sections.empty() || model.sections.size() > kMaxSections || rows > kMaxRows)
      std::abort();
    check_columns(model);
    const auto sections = plan_sections(model);
    std::size_t placed = 0;
    for (const auto& page : plan_pages(sections, {700.0, 120.0, 20.0})) {
      if (page.section >= sections.size() ||
          page.first_row + page.row_count > sections[page.section].rows.size())
        std::abort();
      placed += page.row_count;
    }
    std::size_t planned = 0;
    for (const auto& section : sections) planned += section.rows.size();
    if (placed != planned) std::abort();
  } catch (const rezevo::http::HttpError&) {
  }
  return 0;
}
