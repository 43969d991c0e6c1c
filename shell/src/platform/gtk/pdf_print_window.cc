#include "platform/gtk/pdf_print_window.h"

#include <gtk/gtk.h>
#include <poppler.h>

#include <memory>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/windows.h"

namespace rezevo::platform::gtk {
namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 1100;
constexpr guint kFallbackSeconds = 5;
constexpr double kPageGap = 12;

// Everything one print window needs; shared by its handlers and its timer, all of which run on
// the window thread, so plain flags suffice.
struct PrintWindow {
  print::PdfJob job;
  GObjectPtr<PopplerDocument> document;
  GtkWidget* window = nullptr;  // null once destroyed
  bool print_started = false;
  bool handed_over = false;
  guint fallback_timer = 0;
};
using PrintWindowRef = std::shared_ptr<PrintWindow>;

// A shared reference handed to a GLib callback as its data; `release` is its destroy notify.
gpointer hold(const PrintWindowRef& ref) {
  return std::make_unique<PrintWindowRef>(ref).release();
}
void release(gpointer data) {
  std::unique_ptr<PrintWindowRef>(static_cast<PrintWindowRef*>(data));
}
void release_closure(gpointer data, GClosure*) {
  release(data);
}
PrintWindow& from(gpointer data) {
  return **static_cast<PrintWindowRef*>(data);
}

void close_window(PrintWindow& pw) {
  if (pw.window != nullptr) gtk_widget_destroy(pw.window);
}

double page_scale(PopplerPage* page, double width, double& page_height) {
  double w = 0;
  double h = 0;
  poppler_page_get_size(page, &w, &h);
  const double scale = w > 0 ? width / w : 1;
  page_height = h * scale;
  return scale;
}

// Draws the pages one under the other, each as wide as the window's content.
gboolean draw_pages(GtkWidget* area, cairo_t* cr, gpointer data) {
  PrintWindow& pw = from(data);
  const double width = gtk_widget_get_allocated_width(area);
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  cairo_paint(cr);
  double top = 0;
  const int pages = poppler_document_get_n_pages(pw.document.get());
  for (int i = 0; i < pages; ++i) {
    GObjectPtr<PopplerPage> page(poppler_document_get_page(pw.document.get(), i));
    double height = 0;
    const double scale = page_scale(page.get(), width, height);
    cairo_save(cr);
    cairo_translate(cr, 0, top);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_scale(cr, scale, scale);
    poppler_page_render(page.get(), cr);
    cairo_restore(cr);
    top += height + kPageGap;
  }
  gtk_widget_set_size_request(area, -1, static_cast<int>(top));
  return FALSE;
}

void draw_print_page(GtkPrintOperation*, GtkPrintContext* context, gint index, gpointer data) {
  PrintWindow& pw = from(data);
  GObjectPtr<PopplerPage> page(poppler_document_get_page(pw.document.get(), index));
  if (!page) return;
  double height = 0;
  const double scale = page_scale(page.get(), gtk_print_context_get_width(context), height);
  cairo_t* cr = gtk_print_context_get_cairo_context(context);
  cairo_scale(cr, scale, scale);
  poppler_page_render_for_printing(page.get(), cr);
}

// The dialog is done (printed, cancelled or failed): the window has served its purpose.
void print_done(GtkPrintOperation*, GtkPrintOperationResult, gpointer data) {
  close_window(from(data));
}

// Asks for the print dialog on the loaded document, once per window.
gboolean start_printing(gpointer data) {
  PrintWindow& pw = from(data);
  if (pw.print_started || !pw.document || pw.window == nullptr) return G_SOURCE_REMOVE;
  pw.print_started = true;
  GObjectPtr<GtkPrintOperation> op(gtk_print_operation_new());
  gtk_print_operation_set_n_pages(op.get(), poppler_document_get_n_pages(pw.document.get()));
  gtk_print_operation_set_use_full_page(op.get(), TRUE);
  gtk_print_operation_set_allow_async(op.get(), TRUE);
  gtk_print_operation_set_job_name(op.get(), "Worksheet");
  auto* ref = static_cast<PrintWindowRef*>(data);
  g_signal_connect_data(op.get(), "draw-page", G_CALLBACK(draw_print_page), hold(*ref),
                        release_closure, GConnectFlags{});
  g_signal_connect_data(op.get(), "done", G_CALLBACK(print_done), hold(*ref), release_closure,
                        GConnectFlags{});
  // Errors end up in "done"; the window is then closed like after a cancel.
  gtk_print_operation_run(op.get(), GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, GTK_WINDOW(pw.window),
                          nullptr);
  return G_SOURCE_REMOVE;
}

// Printing never started: close the window and let the default viewer show the file instead.
gboolean hand_over(gpointer data) {
  PrintWindow& pw = from(data);
  pw.fallback_timer = 0;
  if (pw.print_started) return G_SOURCE_REMOVE;
  pw.handed_over = true;
  close_window(pw);
  const std::string path = pw.job.file.string();
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(path.c_str()), nullptr};
  g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

// Closed by the person while the print dialog is up: cancel the dialog, which ends the print
// operation and, through print_done, closes this window.
gboolean window_delete(GtkWidget* window, GdkEvent*, gpointer data) {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    auto* dialog = GTK_WINDOW(item->data);
    if (gtk_window_get_transient_for(dialog) == GTK_WINDOW(window) && GTK_IS_DIALOG(dialog)) {
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    }
  }
  g_list_free(toplevels);
  return from(data).window == nullptr;  // already closed: nothing left to do
}

void window_destroyed(GtkWidget*, gpointer data) {
  PrintWindow& pw = from(data);
  pw.window = nullptr;
  if (pw.fallback_timer != 0) g_source_remove(pw.fallback_timer);
  pw.fallback_timer = 0;
  if (!pw.handed_over) {
    std::error_code ignored;
    std::filesystem::remove(pw.job.file, ignored);
  }
}

}  // namespace

std::optional<std::string> open_pdf_print_window(print::PdfJob job) {
  auto pw = std::make_shared<PrintWindow>();
  pw->job = std::move(job);
  // A document that cannot be read never "finishes loading": the fallback hands it over.
  pw->document.reset(poppler_document_new_from_file(pw->job.file_url.c_str(), nullptr, nullptr));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (window == nullptr) {
    std::error_code ignored;
    std::filesystem::remove(pw->job.file, ignored);
    return std::string("The print window could not be created.");
  }
  pw->window = window;
  gtk_widget_set_name(window, pw->job.window_label.c_str());
  gtk_window_set_role(GTK_WINDOW(window), pw->job.window_label.c_str());
  gtk_window_set_title(GTK_WINDOW(window), "Worksheet");
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);

  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window), scroller);
  if (pw->document) {
    GtkWidget* area = gtk_drawing_area_new();
    g_signal_connect_data(area, "draw", G_CALLBACK(draw_pages), hold(pw), release_closure,
                          GConnectFlags{});
    gtk_container_add(GTK_CONTAINER(scroller), area);
  }
  g_signal_connect_data(window, "delete-event", G_CALLBACK(window_delete), hold(pw),
                        release_closure, GConnectFlags{});
  g_signal_connect_data(window, "destroy", G_CALLBACK(window_destroyed), hold(pw), release_closure,
                        GConnectFlags{});
  pw->fallback_timer = g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, kFallbackSeconds, hand_over,
                                                  hold(pw), release);
  track_window(window);
  gtk_widget_show_all(window);
  // The document is already read: ask for the dialog as soon as the window is up.
  if (pw->document) g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, start_printing, hold(pw), release);
  return std::nullopt;
}

}  // namespace rezevo::platform::gtk
