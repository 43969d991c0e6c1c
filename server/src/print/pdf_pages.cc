/*
 * Writes multi-page PDFs into a std::string through cairo's stream surface and draws the shared
 * footer. write_pdf creates the surface and context, calls draw_page once per page index followed
 * by a page break, then checks the context and surface status before returning the bytes.
 * draw_page_footer draws into that same context, so it is called from inside draw_page.
 */
#include "print/pdf_pages.h"

#include <cairo-pdf.h>

#include <memory>
#include <utility>

#include "http/errors.h"
#include "print/messages.h"
#include "print/pdf_text.h"

namespace rezevo::print {
namespace {

// Deleters that release the surface and context on every exit path, including a throw from
// draw_page.
struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// cairo's write callback: appends each chunk to the std::string passed as the closure and reports
// success.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Replaces only the first {n} and the first {m}; "Page {n} of {m}" with 3 and 7 becomes "Page 3 of
// 7".
std::string page_label(std::string label, std::size_t number, std::size_t pages) {
  for (const auto& [hole, value] :
       {std::pair<std::string, std::size_t>{"{n}", number}, {"{m}", pages}})
    if (const auto at = label.find(hole); at != std::string::npos)
      label.replace(at, hole.size(), std::to_string(value));
  return label;
}

}  // namespace

void draw_page_footer(cairo_t* cr, PangoContext* context, const std::string& label,
                      std::size_t number, std::size_t pages) {
  constexpr Rgb kRuleGrey = rgb(0xbcbcbc);
  constexpr double kRule = 0.5;
  cairo_set_source_rgb(cr, kRuleGrey.r, kRuleGrey.g, kRuleGrey.b);
  cairo_rectangle(cr, kMarginX, kFooterRule - kRule / 2, kContentWidth, kRule);
  cairo_fill(cr);
  const Style small{6.5, false, false, rgb(0x333333)};
  auto left = lay_out(context, {{page_label(label, number, pages), small}}, {kContentWidth / 2});
  auto right =
      lay_out(context, {{"Orvella! Rezevo", small}}, {kContentWidth / 2, PANGO_ALIGN_RIGHT});
  draw(cr, left.get(), kMarginX, kFooterRule + 4);
  draw(cr, right.get(), kMarginX + kContentWidth / 2, kFooterRule + 4);
}

std::string write_pdf(const std::string& title, std::size_t pages,
                      const std::function<void(cairo_t*, std::size_t)>& draw_page) {
  std::string pdf;
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_pdf_surface_create_for_stream(append, &pdf, kPageWidth, kPageHeight));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Orvella! Rezevo");
  std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
  for (std::size_t i = 0; i < pages; ++i) {
    draw_page(cr.get(), i);
    cairo_show_page(cr.get());
  }
  // The status is read before the context is destroyed, and the surface is finished afterwards,
  // because finishing flushes the rest of the output into pdf and can itself fail.
  const bool drawn = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
  cr.reset();
  cairo_surface_finish(surface.get());
  if (!drawn || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw http::HttpError(500, msg::kCouldntMakePdf);
  surface.reset();
  return pdf;
}

}  // namespace rezevo::print
