/*
 * Splits sections into page slices: each section starts a new page, and a page's room is filled
 * after the head (first page only), section heading and column headings, with its first row taken
 * whatever its height.
 */
#include "print/page_plan.h"

namespace rezevo::print {

std::vector<PageSlice> plan_pages(const std::vector<PlanSection>& sections,
                                  const PlanHeights& heights) {
  std::vector<PageSlice> pages;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const auto& rows = sections[s].rows;
    std::size_t r = 0;
    do {
      PageSlice page{s, r, 0, pages.empty()};
      double used = (page.head ? heights.head : 0) + sections[s].heading + heights.column_headings;
      while (r < rows.size() && (page.row_count == 0 || used + rows[r] <= heights.body)) {
        used += rows[r];
        ++page.row_count;
        ++r;
      }
      pages.push_back(page);
    } while (r < rows.size());
  }
  return pages;
}

}  // namespace rezevo::print
