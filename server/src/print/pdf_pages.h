// What every PDF the server lays out shares: A4 pages with the same margins, the footer rule with
// "Page n of m" and the product's name under it, and the document written into memory.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstddef>
#include <functional>
#include <string>

namespace rezevo::print {

// A4 in points, with margins a home printer never clips.
inline constexpr double kPageWidth = 595.276;
inline constexpr double kPageHeight = 841.890;
inline constexpr double kMarginX = 28.35;  // 10 mm
inline constexpr double kTop = 28.35;
inline constexpr double kContentWidth = kPageWidth - 2 * kMarginX;
inline constexpr double kFooterRule = kPageHeight - 30;
inline constexpr double kBodyBottom = kFooterRule - 8;

// `label` is "Page {n} of {m}" in the reader's language.
void draw_page_footer(cairo_t* cr, PangoContext* context, const std::string& label,
                      std::size_t number, std::size_t pages);

// The PDF's bytes: `pages` pages, each drawn by `draw_page(cr, index)`. Throws
// http::HttpError 500 "couldn't make the PDF" when cairo fails.
std::string write_pdf(const std::string& title, std::size_t pages,
                      const std::function<void(cairo_t*, std::size_t)>& draw_page);

}  // namespace rezevo::print
