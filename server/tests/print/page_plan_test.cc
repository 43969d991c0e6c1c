// Which rows go on which page: the head on page 1 only, each section on fresh pages, no row
// split, a row too tall for any page alone on its own.
#include "print/page_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace rezevo::print {
namespace {

// Pages of 100 points with a 20-point head, 5-point headings and 5-point column headings: 90
// points for rows under a heading, 70 on page 1.
constexpr PlanHeights kHeights{100, 20, 5};

PlanSection section(std::vector<double> rows) {
  return {5, std::move(rows)};
}

TEST(PagePlan, ByCase) {
  struct Case {
    const char* what;
    std::vector<PlanSection> sections;
    std::vector<PageSlice> pages;
  };
  const Case cases[] = {
      {"one short section", {section({30, 30})}, {{0, 0, 2, true}}},
      {"page 1 has less room for its head",
       {section({30, 30, 30, 30, 30})},
       {{0, 0, 2, true}, {0, 2, 3, false}}},
      {"a row that exactly fills the room stays",
       {section({70, 90, 1})},
       {{0, 0, 1, true}, {0, 1, 1, false}, {0, 2, 1, false}}},
      {"each section starts a fresh page",
       {section({10}), section({10}), section({10})},
       {{0, 0, 1, true}, {1, 0, 1, false}, {2, 0, 1, false}}},
      {"a row too tall for any page gets one of its own",
       {section({10, 500, 10})},
       {{0, 0, 1, true}, {0, 1, 1, false}, {0, 2, 1, false}}},
      {"a long heading leaves less room", {{40, {30, 30}}}, {{0, 0, 1, true}, {0, 1, 1, false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(plan_pages(c.sections, kHeights), c.pages) << c.what;
}

TEST(PagePlan, EveryRowOnExactlyOnePageInOrder) {
  std::vector<PlanSection> sections;
  for (int s = 0; s < 3; ++s) {
    sections.push_back(section({}));
    for (int r = 0; r < 40; ++r) sections.back().rows.push_back(8 + (r * 7 + s * 3) % 23);
  }
  const auto pages = plan_pages(sections, kHeights);
  std::size_t section_at = 0, next_row = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto& p = pages[i];
    if (p.section != section_at) {
      EXPECT_EQ(next_row, sections[section_at].rows.size());
      section_at = p.section;
      next_row = 0;
    }
    EXPECT_EQ(p.first_row, next_row);
    EXPECT_EQ(p.head, i == 0);
    double used = (p.head ? 20 : 0) + 5 + 5;
    for (std::size_t r = p.first_row; r < p.first_row + p.row_count; ++r)
      used += sections[p.section].rows[r];
    EXPECT_LE(used, 100) << "page " << i + 1;
    next_row += p.row_count;
  }
  EXPECT_EQ(section_at, 2u);
  EXPECT_EQ(next_row, 40u);
}

}  // namespace
}  // namespace rezevo::print
