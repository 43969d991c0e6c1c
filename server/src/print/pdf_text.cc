/*
 * Sets up pango for PDF text and builds layouts from styled runs. pdf_context fixes 72 dpi,
 * unhinted metrics and the base font. lay_out joins the runs into one string and adds attribute
 * spans only where a run differs from that base, then applies the Block's width, wrapping,
 * alignment and height limit. The measuring helpers turn pango units back into points, and draw
 * renders a layout at a position with black as its default colour.
 */
#include "print/pdf_text.h"

namespace rezevo::print {
namespace {

// The size in this description must equal kBaseSize, since lay_out adds no size attribute to runs
// of exactly that size.
constexpr char kFamily[] = "DejaVu Sans 8";
constexpr double kBaseSize = 8;

struct AttrListUnref {
  void operator()(PangoAttrList* p) const { pango_attr_list_unref(p); }
};
struct FontDescriptionFree {
  void operator()(PangoFontDescription* p) const { pango_font_description_free(p); }
};
struct FontOptionsDestroy {
  void operator()(cairo_font_options_t* p) const { cairo_font_options_destroy(p); }
};

// Maps 0 to 1 onto pango's 16-bit channel with rounding: 1.0 gives 65535, and 0.5 gives 32767.5 +
// 0.5, which truncates to 32768.
guint16 channel(double v) {
  return static_cast<guint16>(v * 65535.0 + 0.5);
}

// Start and end are byte offsets into the joined text; pango_attr_list_insert takes ownership of
// attr.
void add_span(PangoAttrList* list, PangoAttribute* attr, guint start, guint end) {
  attr->start_index = start;
  attr->end_index = end;
  pango_attr_list_insert(list, attr);
}

}  // namespace

ContextPtr pdf_context() {
  // The default font map is the calling thread's own, so server threads never share one.
  ContextPtr context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
  pango_cairo_context_set_resolution(context.get(), 72);
  std::unique_ptr<cairo_font_options_t, FontOptionsDestroy> options(cairo_font_options_create());
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context.get(), options.get());
  std::unique_ptr<PangoFontDescription, FontDescriptionFree> font(
      pango_font_description_from_string(kFamily));
  pango_context_set_font_description(context.get(), font.get());
  return context;
}

LayoutPtr lay_out(PangoContext* context, const std::vector<Run>& runs, const Block& block) {
  LayoutPtr layout(pango_layout_new(context));
  std::string text;
  std::unique_ptr<PangoAttrList, AttrListUnref> attrs(pango_attr_list_new());
  for (const Run& run : runs) {
    const auto start = static_cast<guint>(text.size());
    text += run.text;
    const auto end = static_cast<guint>(text.size());
    // Only what differs from the context's 8-point black text: fewer attributes, faster layout.
    const Style& s = run.style;
    if (s.size != kBaseSize)
      add_span(attrs.get(), pango_attr_size_new(static_cast<int>(s.size * PANGO_SCALE)), start,
               end);
    if (s.bold) add_span(attrs.get(), pango_attr_weight_new(PANGO_WEIGHT_BOLD), start, end);
    if (s.underline)
      add_span(attrs.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    // Black is the colour draw sets before showing a layout, so only runs of another colour get a
    // foreground span.
    if (s.color.r != 0 || s.color.g != 0 || s.color.b != 0)
      add_span(
          attrs.get(),
          pango_attr_foreground_new(channel(s.color.r), channel(s.color.g), channel(s.color.b)),
          start, end);
  }
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  // pango_layout_set_attributes takes its own reference to the list, so the unref by attrs at
  // scope end leaves the layout's list intact.
  pango_layout_set_attributes(layout.get(), attrs.get());
  // With width 0, pango's width stays unset and the text is not wrapped, so it stays on one line
  // unless it contains line breaks.
  if (block.width > 0) {
    pango_layout_set_width(layout.get(), static_cast<int>(block.width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(layout.get(), block.align);
  if (block.max_height > 0) {
    pango_layout_set_height(layout.get(), static_cast<int>(block.max_height * PANGO_SCALE));
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
  }
  return layout;
}

double height_of(PangoLayout* layout) {
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  return static_cast<double>(h) / PANGO_SCALE;
}

double width_of(PangoLayout* layout) {
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  return static_cast<double>(w) / PANGO_SCALE;
}

double baseline_of(PangoLayout* layout) {
  return static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
}

void draw(cairo_t* cr, PangoLayout* layout, double x, double y) {
  cairo_set_source_rgb(cr, 0, 0, 0);  // text without a colour of its own is black
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
}

}  // namespace rezevo::print
