/*
 * Answers each request for the web view's internal scheme from the asset table. The URI is parsed
 * and its host checked against app::kSchemeHost, its path is given to assets::serve, and the
 * answer is streamed back with its content type and headers. A foreign host, an unparsable URI and
 * an exception from the table all end the request with the same not-found error, which carries the
 * message.
 */
#include "platform/gtk/asset_scheme.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "app/identity.h"
#include "assets/asset_table.h"
#include "platform/gtk/gobject_ptr.h"

namespace rezevo::platform::gtk {
namespace {

void fail(WebKitURISchemeRequest* request, const char* message) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve_request(WebKitURISchemeRequest* request, gpointer) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  const bool ours =
      uri != nullptr && g_uri_get_host(uri) != nullptr && app::kSchemeHost == g_uri_get_host(uri);
  // The path is copied out before the GUri is released, since g_uri_get_path returns memory owned
  // by the GUri.
  const std::string path = ours ? g_uri_get_path(uri) : "";
  if (uri != nullptr) g_uri_unref(uri);
  if (!ours) {
    fail(request, "unknown host");
    return;
  }

  assets::AssetResponse answer;
  try {
    answer = assets::serve(path);
  } catch (const std::exception& e) {
    fail(request, e.what());
    return;
  }
  // The stream takes over the decompressed body itself: one buffer per answer.
  const auto size = static_cast<gssize>(answer.body.size());
  auto body = std::make_unique<std::string>(std::move(answer.body));
  const char* data = body->data();
  const gsize length = body->size();
  // The GBytes points into the heap string and deletes it in its free function once the last
  // reference goes. data and length are taken before release() hands the string over.
  GBytes* bytes = g_bytes_new_with_free_func(
      data, length, [](gpointer p) { std::unique_ptr<std::string>(static_cast<std::string*>(p)); },
      body.release());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // The memory stream keeps its own reference to the bytes, so this one can go.
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  if (answer.content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                answer.content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  // The GLib calls need a NUL-terminated name, hence the copy. The handler and both security
  // registrations use this same name.
  const std::string scheme(app::kScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace rezevo::platform::gtk
