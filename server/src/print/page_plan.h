// Which rows go on which page of the printed worksheet. Pure arithmetic over measured heights,
// so the rules (the head on page 1 only, each section on a fresh page, its heading and the
// column headings at the top of every page it spans, no row ever split) are tested without
// drawing anything.
#pragma once

#include <cstddef>
#include <vector>

namespace rezevo::print {

struct PlanHeights {
  double body = 0;             // the page's room for content, above the footer
  double head = 0;             // the print's head, page 1 only
  double column_headings = 0;  // the table's heading row
};

struct PlanSection {
  double heading = 0;        // "Worksheet: {name}"
  std::vector<double> rows;  // at least one: an empty section is given its "No jobs." row
};

// One page: rows [first_row, first_row + row_count) of one section.
struct PageSlice {
  std::size_t section = 0;
  std::size_t first_row = 0;
  std::size_t row_count = 0;
  bool head = false;

  bool operator==(const PageSlice&) const = default;
};

// A row taller than a page's room still gets a page of its own.
std::vector<PageSlice> plan_pages(const std::vector<PlanSection>& sections,
                                  const PlanHeights& heights);

}  // namespace rezevo::print
