// Text for the PDF: runs of differently styled text laid out by pango in one paragraph block,
// with any Unicode letter drawn from DejaVu Sans or, where it has no glyph, from whichever
// installed font does (fontconfig's fallback). Sizes are in points: the context works at 72
// dots per inch, so one pango unit of the layout is one point of the page.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

namespace rezevo::print {

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
using ContextPtr = std::unique_ptr<PangoContext, GObjectUnref>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

struct Rgb {
  double r = 0, g = 0, b = 0;
};
// "#rrggbb" as written in the style sheets.
constexpr Rgb rgb(unsigned hex) {
  return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

struct Style {
  double size = 8;
  bool bold = false;
  bool underline = false;
  Rgb color{};
};

struct Run {
  std::string text;
  Style style;
};

struct Block {
  double width = 0;  // wrap at this width; 0: one line as long as it needs
  PangoAlignment align = PANGO_ALIGN_LEFT;
  double max_height = 0;  // cut with "…" beyond this; 0: no limit
};

// A context for one document: unhinted metrics, so what is measured is what is drawn.
ContextPtr pdf_context();

LayoutPtr lay_out(PangoContext* context, const std::vector<Run>& runs, const Block& block = {});

double height_of(PangoLayout* layout);
double width_of(PangoLayout* layout);
double baseline_of(PangoLayout* layout);

void draw(cairo_t* cr, PangoLayout* layout, double x, double y);

}  // namespace rezevo::print
