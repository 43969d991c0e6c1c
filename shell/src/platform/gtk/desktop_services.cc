/*
 * Carries out the main window's platform requests with GTK. PDF printing goes to the print-window
 * code, and its error text, if any, becomes a rejection. The page's print dialog runs later from
 * an idle callback. The save dialog is a native file chooser whose response handler owns the
 * pending state and answers the page. The secret operations pass straight to the SecretService.
 */
#include "platform/gtk/desktop_services.h"

#include <memory>

#include "bridge/file_pattern.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/pdf_print_window.h"

namespace rezevo::platform::gtk {
namespace {

// Runs from the idle queue. The dialog gets the view's toplevel as its parent only when that
// toplevel is a real GtkWindow.
gboolean run_page_print_dialog(gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  GObjectPtr<WebKitPrintOperation> op(webkit_print_operation_new(view));
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  webkit_print_operation_run_dialog(op.get(), GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
  return G_SOURCE_REMOVE;
}

// Kept alive from showing the chooser until its response, so the reply can be answered then.
struct SaveDialog {
  GObjectPtr<GtkFileChooserNative> chooser;
  bridge::Reply reply;
};

void save_dialog_answered(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<SaveDialog> pending(static_cast<SaveDialog*>(data));
  // Any response other than accept, such as cancel or closing the dialog, gives the page null
  // instead of a path.
  GCharPtr file(response == GTK_RESPONSE_ACCEPT
                    ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))
                    : nullptr);
  pending->reply(file ? bridge::Result::value(file.get()) : bridge::Result::null());
}

}  // namespace

void DesktopServices::open_pdf_print_window(print::PdfJob job, bridge::Reply reply) {
  auto error = gtk::open_pdf_print_window(std::move(job));
  reply(error ? bridge::Result::error(std::move(*error)) : bridge::Result::undefined());
}

void DesktopServices::print_page(bridge::Reply reply) {
  // Reply first: the dialog runs its own loop and the page must not wait for it.
  reply(bridge::Result::undefined());
  // The idle source holds a reference to the view and drops it with g_object_unref after its one
  // run.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, run_page_print_dialog, g_object_ref(view_),
                  g_object_unref);
}

void DesktopServices::save_dialog(const bridge::SaveDialogRequest& request, bridge::Reply reply) {
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new("Save", window_, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), request.suggested_name.c_str());
  // Without extensions no filter is added, so every file is shown.
  if (!request.extensions.empty()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, request.filter_name.c_str());
    for (const auto& ext : request.extensions) {
      gtk_file_filter_add_pattern(filter, bridge::any_case_glob(ext).c_str());
    }
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);  // takes the filter
  }
  auto pending = std::make_unique<SaveDialog>(
      SaveDialog{GObjectPtr<GtkFileChooserNative>(chooser), std::move(reply)});
  // The released SaveDialog is taken back by save_dialog_answered, which frees it after replying.
  g_signal_connect(chooser, "response", G_CALLBACK(save_dialog_answered), pending.release());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void DesktopServices::secret_get(const std::string& key, bridge::Reply reply) {
  secrets_.get(key, std::move(reply));
}

void DesktopServices::secret_set(const std::string& key, const std::string& value,
                                 bridge::Reply reply) {
  secrets_.set(key, value, std::move(reply));
}

void DesktopServices::secret_remove(const std::string& key, bridge::Reply reply) {
  secrets_.remove(key, std::move(reply));
}

}  // namespace rezevo::platform::gtk
