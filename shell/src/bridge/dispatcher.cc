/*
 * Parses each posted message into one typed request and replies with the parse error when that
 * fails. Otherwise it routes the request to the shell's own work (PDF printing, file writing) or
 * to the Desktop and UpdateService it was given. Every branch either calls the reply or hands it
 * on. Paths returned by the save dialog are kept in chosen_paths_ for the dispatcher's lifetime,
 * and they gate every write.
 */
#include "bridge/dispatcher.h"

#include "app/identity.h"
#include "state/text_file.h"

namespace rezevo::bridge {
namespace {

// Merges the lambdas below into one visitor with an overloaded call operator.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

void Dispatcher::handle(const Value& message, Reply reply) {
  auto parsed = parse_request(message);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    reply(Result::error(std::move(*error)));
    return;
  }
  std::visit(
      Overloaded{
          [&](const InvokeRequest& r) { invoke(r, std::move(reply)); },
          [&](const VersionRequest&) { reply(Result::value(std::string(app::version()))); },
          [&](const SaveDialogRequest& r) { save_dialog(r, std::move(reply)); },
          [&](const WriteFileRequest& r) { write_file(r, std::move(reply)); },
          [&](const SecretGetRequest& r) { desktop_.secret_get(r.key, std::move(reply)); },
          [&](const SecretSetRequest& r) { desktop_.secret_set(r.key, r.value, std::move(reply)); },
          [&](const SecretRemoveRequest& r) { desktop_.secret_remove(r.key, std::move(reply)); },
          [&](const UpdateCheckRequest&) {
            // reply is passed by reference so the error branch can still use it; the inner lambda
            // moves it out only when an update service exists.
            with_updates("update.check", reply, [&](auto& u) { u.check(std::move(reply)); });
          },
          [&](const UpdateInstallRequest& r) {
            with_updates("update.install", reply,
                         [&](auto& u) { u.install(r.version, std::move(reply)); });
          },
          [&](const RestartRequest&) {
            with_updates("restart", reply, [&](auto& u) { u.restart(std::move(reply)); });
          },
      },
      std::get<Request>(parsed));
}

template <class F>
void Dispatcher::with_updates(std::string_view op, Reply& reply, F&& f) {
  // A program that cannot update itself answers as for any operation it does not know.
  if (updates_ == nullptr) {
    // Same wording parse_request uses for an unknown op, e.g. "The shell does not offer
    // update.check.".
    return reply(Result::error("The shell does not offer " + std::string(op) + "."));
  }
  f(*updates_);
}

void Dispatcher::invoke(const InvokeRequest& request, Reply reply) {
  if (request.command == "print_pdf") {
    print_pdf(request.payload, std::move(reply));
  } else if (request.command == "print_page") {
    desktop_.print_page(std::move(reply));
  } else {
    reply(Result::error("Command " + request.command + " not found"));
  }
}

void Dispatcher::print_pdf(const Value& payload, Reply reply) {
  if (auto refusal = print::check_pdf_payload(payload)) {
    reply(Result::error(std::move(*refusal)));
    return;
  }
  // The PDF is written into temp_folder_; if writing fails, its error text becomes the page's
  // rejection.
  auto job = print::write_pdf_job(std::get<Bytes>(payload.data), temp_folder_);
  if (auto* error = std::get_if<std::string>(&job)) {
    reply(Result::error(std::move(*error)));
    return;
  }
  desktop_.open_pdf_print_window(std::move(std::get<print::PdfJob>(job)), std::move(reply));
}

void Dispatcher::save_dialog(const SaveDialogRequest& request, Reply reply) {
  desktop_.save_dialog(request, [this, reply = std::move(reply)](Result result) {
    // Only a Text result (a chosen path) is recorded; a cancelled dialog replies null and records
    // nothing.
    if (result.kind == Result::Kind::Text) chosen_paths_.insert(result.text);
    reply(std::move(result));
  });
}

void Dispatcher::write_file(const WriteFileRequest& request, Reply reply) {
  // Exact path match: a path the dialog never returned, even one in the same folder, is refused.
  if (!chosen_paths_.contains(request.path)) {
    reply(Result::error("Only a file chosen in the save dialog can be written."));
    return;
  }
  if (auto error = state::write_file(request.path, request.contents)) {
    reply(Result::error(std::move(*error)));
    return;
  }
  reply(Result::undefined());
}

}  // namespace rezevo::bridge
