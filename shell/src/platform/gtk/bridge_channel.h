// The page side of the command bridge on WebKitGTK: injects `globalThis.RezevoShell` into the
// program's own page and carries each call, as a script message with reply, to the dispatcher.
// The page passes raw bytes as an ArrayBuffer or typed array; since script messages carry no
// binary type, the script sends them base64-encoded and marked as bytes.
#pragma once

#include <webkit2/webkit2.h>

namespace rezevo::bridge {
class Dispatcher;
}

namespace rezevo::platform::gtk {

// Installs the script and the message handler on the web view's content manager. The channel
// and the dispatcher must outlive the web view.
class BridgeChannel {
 public:
  BridgeChannel(WebKitWebView* view, bridge::Dispatcher& dispatcher, bool offers_updates);
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self);

  WebKitWebView* view_;
  bridge::Dispatcher& dispatcher_;
};

}  // namespace rezevo::platform::gtk
