// The desktop program with a test driver: each line on standard input is the body of an async
// script function, run in the main window's page; its outcome is written to standard output as
// "OK <json>" or "ERR <message>", one line per input line, in order of completion. After an
// update's restart the installed program goes on reading the same input.
#include <gio/gunixinputstream.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "platform/gtk/application.h"
#include "platform/gtk/gobject_ptr.h"

namespace {

using rezevo::platform::gtk::GCharPtr;
using rezevo::platform::gtk::GErrorPtr;
using rezevo::platform::gtk::GObjectPtr;

WebKitWebView* page = nullptr;
GObjectPtr<GDataInputStream> input;

void answer(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void script_done(GObject*, GAsyncResult* result, gpointer) {
  GError* raw = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(page, result, &raw));
  GErrorPtr error(raw);
  if (error) {
    answer(std::string("ERR ") + error->message);
    return;
  }
  GCharPtr json(jsc_value_to_json(value.get(), 0));
  answer(std::string("OK ") + (json ? json.get() : "undefined"));
}

void read_next();

void line_read(GObject*, GAsyncResult* result, gpointer) {
  gsize length = 0;
  GCharPtr line(g_data_input_stream_read_line_finish_utf8(input.get(), result, &length, nullptr));
  if (!line) return;  // input closed: the test drives the window by other means now
  webkit_web_view_call_async_javascript_function(page, line.get(), static_cast<gssize>(length),
                                                 nullptr, nullptr, nullptr, nullptr, script_done,
                                                 nullptr);
  read_next();
}

void read_next() {
  g_data_input_stream_read_line_async(input.get(), G_PRIORITY_DEFAULT, nullptr, line_read, nullptr);
}

}  // namespace

int main() {
  try {
    rezevo::platform::gtk::StartOptions options;
    // The update test's own throw-away key; without it the program offers no updates.
    if (const char* key = std::getenv("REZEVO_TEST_UPDATE_KEY")) options.update_public_key = key;
    options.on_main_view = [](WebKitWebView* view) {
      page = view;
      GObjectPtr<GInputStream> in(g_unix_input_stream_new(0, FALSE));
      input.reset(g_data_input_stream_new(in.get()));
      read_next();
    };
    const int code = rezevo::platform::gtk::run_application(options);
    input.reset();
    return code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error while running Orvella! Rezevo: %s\n", e.what());
    return 1;
  }
}
