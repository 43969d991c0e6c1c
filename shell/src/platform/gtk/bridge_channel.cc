/*
 * Connects the page's RezevoShell object to the command dispatcher. The constructor injects the
 * bridge script and registers the message handler. Each call from the page then arrives at
 * on_message, which refuses pages outside kPageOrigin, converts the message with to_value and
 * passes it to the dispatcher. The dispatcher's callback may run after on_message has returned, so
 * the reply and the JavaScript context stay referenced until send_reply has turned the
 * bridge::Result into a resolved or rejected promise.
 */
#include "platform/gtk/bridge_channel.h"

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "bridge/dispatcher.h"
#include "platform/gtk/gobject_ptr.h"

namespace rezevo::platform::gtk {
namespace {

// Must match the script's window.webkit.messageHandlers name and the signal detail used in the
// constructor.
constexpr char kHandlerName[] = "rezevo";
constexpr std::string_view kPageOrigin = "rezevo://localhost/";
// Values nested deeper than this become undefined. A message {op, args: [command, {bytes}]}
// reaches depth 3 at the base64 string.
constexpr int kMaxDepth = 8;

// Defines RezevoShell for the program's own page. Every method returns a promise; failures
// reject with an Error whose message is the shell's text. The update operations exist only in a
// program that can update itself (the script is called with `offersUpdates`).
constexpr char kBridgeScript[] = R"js(
((offersUpdates) => {
  if (location.protocol !== 'rezevo:' || globalThis.RezevoShell) return;
  const channel = window.webkit.messageHandlers.rezevo;
  const call = (op, ...args) =>
    channel.postMessage({ op, args }).catch((reason) => {
      throw new Error(typeof reason === 'string' ? reason : String(reason?.message ?? reason));
    });
  const nothing = () => undefined;
  // Script messages carry no binary type, so raw bytes travel as base64 and are decoded back
  // to bytes by the shell; anything else is marked as structured data.
  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  };
  const wire = (payload) => {
    if (payload instanceof ArrayBuffer) return { bytes: toBase64(new Uint8Array(payload)) };
    if (ArrayBuffer.isView(payload)) {
      return { bytes: toBase64(new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength)) };
    }
    return payload === undefined ? {} : { value: payload };
  };
  const shell = {
    invoke: (command, payload) => call('invoke', command, wire(payload)).then(nothing),
    version: () => call('version'),
    saveDialog: (suggestedName, filter) => call('saveDialog', suggestedName, filter ?? null),
    writeTextFile: (path, text) => call('writeTextFile', path, text).then(nothing),
    writeFile: (path, bytes) => call('writeFile', path, wire(bytes)).then(nothing),
    secret: Object.freeze({
      get: (key) => call('secret.get', key),
      set: (key, value) => call('secret.set', key, value).then(nothing),
      remove: (key) => call('secret.remove', key).then(nothing),
    }),
  };
  if (offersUpdates) {
    // An offered update carries the operation that downloads and installs it.
    shell.checkUpdate = () => call('update.check').then((found) => found && Object.freeze({
      ...found,
      downloadAndInstall: () => call('update.install', found.version).then(nothing),
    }));
    shell.restart = () => call('restart').then(nothing);
  }
  Object.defineProperty(globalThis, 'RezevoShell', { value: Object.freeze(shell) });
})
)js";

bridge::Value to_value(JSCValue* value, int depth) {
  using bridge::Value;
  // Checked before the type tests, so a value that is too deep, of any kind, yields an empty
  // Value, as undefined does.
  if (depth > kMaxDepth || jsc_value_is_undefined(value)) return Value{};
  if (jsc_value_is_null(value)) return Value{Value::Null{}};
  if (jsc_value_is_boolean(value)) return Value{jsc_value_to_boolean(value) != FALSE};
  if (jsc_value_is_number(value)) return Value{jsc_value_to_double(value)};
  if (jsc_value_is_string(value)) {
    GCharPtr text(jsc_value_to_string(value));
    return Value{std::string(text.get())};
  }
  // Tested before the object case because a JavaScript array is also an object. Reading it by
  // index keeps the order and skips named properties.
  if (jsc_value_is_array(value)) {
    GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
    const int count = jsc_value_to_int32(length.get());
    Value::Array items;
    // At most the first 64 items are read. A length of zero or a negative int32 gives an empty
    // array.
    for (int i = 0; i < count && i < 64; ++i) {
      GObjectPtr<JSCValue> item(
          jsc_value_object_get_property_at_index(value, static_cast<guint>(i)));
      items.push_back(to_value(item.get(), depth + 1));
    }
    return Value{std::move(items)};
  }
  if (jsc_value_is_object(value)) {
    Value::Object object;
    // The list may be null for an object without enumerable properties, which the loop condition
    // allows for.
    gchar** names = jsc_value_object_enumerate_properties(value);
    for (gchar** name = names; name != nullptr && *name != nullptr; ++name) {
      GObjectPtr<JSCValue> item(jsc_value_object_get_property(value, *name));
      object.emplace_back(*name, to_value(item.get(), depth + 1));
    }
    g_strfreev(names);
    return Value{std::move(object)};
  }
  return Value{};
}

// Answers one script message; holds what it needs until the dispatcher replies.
void send_reply(WebKitScriptMessageReply* reply, JSCContext* context, const bridge::Result& r) {
  using Kind = bridge::Result::Kind;
  // An error rejects the page's promise, and the script's call() wraps the message in an Error.
  if (r.kind == Kind::Error) {
    webkit_script_message_reply_return_error_message(reply, r.text.c_str());
    return;
  }
  // Text becomes a string, Json is parsed into a value in the message's own context, Null becomes
  // null and any other kind becomes undefined.
  GObjectPtr<JSCValue> value(r.kind == Kind::Text ? jsc_value_new_string(context, r.text.c_str())
                             : r.kind == Kind::Json
                                 ? jsc_value_new_from_json(context, r.text.c_str())
                             : r.kind == Kind::Null ? jsc_value_new_null(context)
                                                    : jsc_value_new_undefined(context));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace

gboolean BridgeChannel::on_message(WebKitUserContentManager*, JSCValue* message,
                                   WebKitScriptMessageReply* reply, gpointer data) {
  const auto* binding = static_cast<const BridgeChannel*>(data);
  // Only the program's own page may reach the shell's commands.
  const char* uri = webkit_web_view_get_uri(binding->view_);
  if (uri == nullptr || !std::string_view(uri).starts_with(kPageOrigin)) {
    webkit_script_message_reply_return_error_message(reply, "The shell only answers its own page.");
    // TRUE tells WebKit that this handler answers the message, here with the error above.
    return TRUE;
  }
  JSCContext* context = jsc_value_get_context(message);
  // Both references are dropped inside the callback after it replies, so the dispatcher has to
  // call it exactly once.
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  binding->dispatcher_.handle(to_value(message, 0), [reply, context](bridge::Result result) {
    send_reply(reply, context, result);
    g_object_unref(context);
    webkit_script_message_reply_unref(reply);
  });
  return TRUE;
}

BridgeChannel::BridgeChannel(WebKitWebView* view, bridge::Dispatcher& dispatcher,
                             bool offers_updates)
    : view_(view), dispatcher_(dispatcher) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  // The script goes only into pages under this pattern and only into the top frame. It is injected
  // at document start, so RezevoShell exists before the page's own scripts run.
  const char* allowed[] = {"rezevo://localhost/*", nullptr};
  // The script text is a parenthesised arrow function, and appending (true); or (false); calls it
  // at once with offersUpdates.
  const std::string source = kBridgeScript + std::string(offers_updates ? "(true);" : "(false);");
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  // A null world name registers the handler in the default script world, where the injected script
  // also runs.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName,
                                                                         nullptr);
  // The detail after :: limits the signal to messages for kHandlerName. this is passed as data and
  // read back in on_message.
  g_signal_connect(manager, "script-message-with-reply-received::rezevo", G_CALLBACK(on_message),
                   this);
}

}  // namespace rezevo::platform::gtk
