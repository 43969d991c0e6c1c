/*
 * Carries out SecretService's get, set and remove as asynchronous libsecret calls keyed by a
 * single "key" attribute, and falls back to the user-only FileSecretStore when the keyring does
 * not answer. Each call packs its key, value and reply into a heap Pending, which is passed as the
 * callback's user data. The matching callback takes the Pending back, reads libsecret's answer and
 * replies. The fallback file is kept in step: a successful keyring store deletes the file's copy,
 * a failed one writes the value there, and a clear removes the key from the file.
 */
#include "platform/gtk/secret_service.h"

#include <libsecret/secret.h>

#include <memory>

#include "app/identity.h"
#include "platform/gtk/gobject_ptr.h"

namespace rezevo::platform::gtk {
namespace {

// One static schema is shared by every call. Its only attribute is the string "key", and the entry
// with a nullptr name ends the attribute list, as libsecret requires.
const SecretSchema* schema() {
  static const SecretSchema kSchema = {
      REZEVO_APP_ID ".Secret",
      SECRET_SCHEMA_NONE,
      {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &kSchema;
}

// One pending libsecret call: what to do with its answer.
struct Pending {
  SecretService* service;
  std::string key;
  std::string value;
  bridge::Reply reply;
};

// Hands ownership of a new Pending to the C callback as a raw pointer. The callback must call
// finish exactly once to take it back.
gpointer start(SecretService* service, std::string key, std::string value, bridge::Reply reply) {
  return std::make_unique<Pending>(
             Pending{service, std::move(key), std::move(value), std::move(reply)})
      .release();
}
std::unique_ptr<Pending> finish(gpointer data) {
  return std::unique_ptr<Pending>(static_cast<Pending*>(data));
}

const char* const kNotStored = "The sign-in could not be kept on this computer.";

void looked_up(GObject*, GAsyncResult* result, gpointer data) {
  // Taking ownership first frees the Pending on every return path below. GErrorPtr frees any error
  // in the same way.
  auto pending = finish(data);
  GError* raw = nullptr;
  gchar* found = secret_password_lookup_finish(result, &raw);
  GErrorPtr error(raw);
  if (found != nullptr) {
    std::string value(found);
    secret_password_free(found);
    pending->reply(bridge::Result::value(std::move(value)));
    return;
  }
  // Not in the keyring (or no keyring): a value kept while no secret service answered.
  auto value = pending->service->fallback().get(pending->key);
  // A key found in neither the keyring nor the file replies null, not an error.
  pending->reply(value ? bridge::Result::value(std::move(*value)) : bridge::Result::null());
}

void stored(GObject*, GAsyncResult* result, gpointer data) {
  auto pending = finish(data);
  GError* raw = nullptr;
  const bool ok = secret_password_store_finish(result, &raw) != FALSE;
  GErrorPtr error(raw);
  auto& fallback = pending->service->fallback();
  if (ok) {
    fallback.remove(pending->key);  // an older copy kept while the keyring was away
    pending->reply(bridge::Result::undefined());
    return;
  }
  // The keyring refused, so the value goes to the fallback file instead and the sign-in still
  // survives a restart. The page sees kNotStored only when that write fails too.
  const bool kept = fallback.set(pending->key, pending->value);
  pending->reply(kept ? bridge::Result::undefined() : bridge::Result::error(kNotStored));
}

void cleared(GObject*, GAsyncResult* result, gpointer data) {
  auto pending = finish(data);
  GError* raw = nullptr;
  // The keyring's result is not checked, and the reply depends only on removing the file copy.
  // FileSecretStore::remove reports success when the key is absent, so clearing a key that was
  // never stored still replies undefined.
  secret_password_clear_finish(result, &raw);
  GErrorPtr error(raw);
  const bool removed = pending->service->fallback().remove(pending->key);
  pending->reply(removed ? bridge::Result::undefined()
                         : bridge::Result::error("The sign-in could not be removed."));
}

}  // namespace

void SecretService::get(const std::string& key, bridge::Reply reply) {
  // The empty value is passed because a lookup needs only the key.
  secret_password_lookup(schema(), nullptr, looked_up, start(this, key, {}, std::move(reply)),
                         "key", key.c_str(), nullptr);
}

void SecretService::set(const std::string& key, const std::string& value, bridge::Reply reply) {
  // The label is the product name, ": " and the key, and it is the text keyring managers show.
  // Lookups and clears match on the schema and its "key" attribute, not on the label.
  const std::string label = std::string(app::kProductName) + ": " + key;
  // The value is also kept in the Pending, so the stored callback can write it to the fallback
  // file if the keyring refuses it.
  secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
                        stored, start(this, key, value, std::move(reply)), "key", key.c_str(),
                        nullptr);
}

void SecretService::remove(const std::string& key, bridge::Reply reply) {
  secret_password_clear(schema(), nullptr, cleared, start(this, key, {}, std::move(reply)), "key",
                        key.c_str(), nullptr);
}

}  // namespace rezevo::platform::gtk
