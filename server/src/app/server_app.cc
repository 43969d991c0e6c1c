#include "app/server_app.h"

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/body_gate.h"
#include "app/messages.h"
#include "app/routes.h"
#include "app/services.h"
#include "hosting/static_files.h"
#include "http/access_log.h"
#include "http/compression.h"
#include "http/cors.h"
#include "http/errors.h"
#include "http/ranges.h"
#include "http/router.h"
#include "mail/dispatcher.h"
#include "mail/mailer.h"
#include "net/guarded_server.h"
#include "notices/scheduler.h"
#include "store/store.h"
#include "store/store_error.h"

namespace rezevo::app {

namespace {

// The largest body httplib reads at all; routes set their own, smaller
// limits (http::kDefaultMaxBody unless they need more, e.g. backup files).
constexpr std::size_t kMaxPayload = 64u << 20;

// A sync is many requests in a row; closing a connection after a handful makes clients
// resend on sockets the server has just closed. An idle connection holds a worker thread,
// so it is closed after a few seconds.
constexpr std::size_t kKeepAliveRequests = 1000;
constexpr time_t kKeepAliveIdleSeconds = 5;

std::unique_ptr<httplib::Server> make_server(const config::Config& c) {
  net::GuardLimits limits;
  limits.connections_per_client = static_cast<std::size_t>(c.connections_per_client);
  limits.header_time = std::chrono::seconds(c.request_seconds);
  // Requests still arriving hold worker threads: at most half of them, and a few per client.
  limits.sending_in_all = std::max<std::size_t>(1, static_cast<std::size_t>(c.threads) / 2);
  limits.sending_per_client = std::max<std::size_t>(8, limits.connections_per_client / 3);
  limits.uncapped_addresses = c.trusted_proxies;
  std::unique_ptr<httplib::Server> server;
  if (c.tls_cert)
    server = std::make_unique<httplib::SSLServer>(c.tls_cert->c_str(), c.tls_key->c_str());
  else
    server = std::make_unique<net::GuardedServer>(std::move(limits));
  // The library's default, SO_REUSEPORT, would let a second server start on a port this one
  // holds and silently take half its requests. SO_REUSEADDR still allows a quick restart.
  server->set_socket_options([](socket_t sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  return server;
}

const char* status_sentence(int status) {
  switch (status) {
    case 400:
      return msg::kBadRequest;
    case 404:
      return msg::kNotFound;
    case 405:
      return msg::kMethodNotAllowed;
    case 411:
      return msg::kLengthRequired;
    case 413:
      return msg::kBodyTooLarge;
    case 414:
      return msg::kAddressTooLong;
    default:
      return msg::kNotHandled;
  }
}

// Every answer, refusals included, leaves here.
void finish(const httplib::Request& req, httplib::Response& res) {
  http::finish_answer(req, res);
  http::limit_ranges(req, res);
}

// Blocks the stop signals in this thread and every thread it starts later,
// so that only the waiter below receives them.
sigset_t block_stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

}  // namespace

int serve(config::Config config) {
  const auto stop_signals = block_stop_signals();

  std::unique_ptr<store::Store> store;
  try {
    store = store::open_store(config.database);
  } catch (const store::StoreError& e) {
    std::cerr << "rezevo-server: cannot open the database: " << e.what() << '\n';
    return 1;
  }

  auto server = make_server(config);
  if (!server->is_valid()) {
    std::cerr << "rezevo-server: cannot load the TLS certificate or key\n";
    return 1;
  }

  int port = config.listen_port;
  if (port == 0) {
    port = server->bind_to_any_port(config.listen_host);
  } else if (!server->bind_to_port(config.listen_host, port)) {
    port = -1;
  }
  if (port < 0) {
    std::cerr << "rezevo-server: cannot listen on " << config.listen_host << ':'
              << config.listen_port << '\n';
    return 1;
  }
  config::use_port(config, port);
  std::cerr << "rezevo-server listening on " << (config.tls_cert ? "https" : "http") << "://"
            << config.listen_host << ':' << port << " (data: " << config.data_dir << ")"
            << std::endl;

  const auto mailer = mail::make_mailer(config);
  std::optional<mail::Dispatcher> dispatcher;
  if (mailer) dispatcher.emplace(store->mail_queue(), *mailer, config.mail_from);
  const auto mail_queued = [&dispatcher] {
    if (dispatcher) dispatcher->wake();
  };
  notices::Scheduler reminders(*store, config.public_url, mail_queued);
  Services services{config, *store, mail_queued, [&reminders] { reminders.wake(); }};
  http::Router router;
  register_all_routes(router, services);
  const http::Cors cors(config.allow_origins);
  std::optional<hosting::StaticFiles> client;
  if (config.client_dir) client.emplace(*config.client_dir);

  const auto answer = [&](const httplib::Request& req, httplib::Response& res) {
    if (http::Cors::is_preflight(req)) return cors.preflight(req, res);
    cors.grant(req, res);
    if (router.handle(req, res)) {
      // API answers hold a company's data or a session's token: never kept by a browser or
      // a proxy on the way.
      if (!res.has_header("Cache-Control")) res.set_header("Cache-Control", "no-store");
      return;
    }
    if (client && (req.method == "GET" || req.method == "HEAD")) return client->serve(req, res);
    http::write_refusal(res, 404, msg::kNotFound);
  };
  const auto handle = [&](const httplib::Request& req, httplib::Response& res) {
    net::GuardedServer::request_read();
    answer(req, res);
    finish(req, res);
  };
  for (auto add : {&httplib::Server::Get, &httplib::Server::Put, &httplib::Server::Delete,
                   &httplib::Server::Options}) {
    (server.get()->*add)(".*", handle);
  }
  // Post and Patch are overloaded, so they are named one by one.
  server->Post(".*", httplib::Server::Handler(handle));
  server->Patch(".*", httplib::Server::Handler(handle));

  // A body is judged by the request's headers before any of it is read.
  server->set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    if (refuse_unread_body(req, res, router, store->accounts())) {
      net::GuardedServer::close_after_answer();
      cors.grant(req, res);
      finish(req, res);
      return httplib::Server::HandlerResponse::Handled;
    }
    net::GuardedServer::body_follows();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Answers httplib makes itself (oversized or unreadable requests) get the
  // same JSON refusal shape as the routes' own.
  server->set_error_handler([&cors](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    cors.grant(req, res);
    http::write_refusal(res, res.status, status_sentence(res.status));
    finish(req, res);
  });
  server->set_exception_handler(
      [](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
        http::write_refusal(res, 500, msg::kInternalError);
        finish(req, res);
      });
  server->set_logger(http::log_access);
  server->set_payload_max_length(kMaxPayload);
  server->set_keep_alive_max_count(kKeepAliveRequests);
  server->set_keep_alive_timeout(kKeepAliveIdleSeconds);
  // httplib takes ownership of the queue it is given and deletes it.
  server->new_task_queue = [n = static_cast<size_t>(config.threads)] {
    return new httplib::ThreadPool(n);
  };

  std::thread signal_waiter([&] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    std::cerr << "rezevo-server: stopping (finishing requests in flight)" << std::endl;
    server->stop();
  });
  const bool ok = server->listen_after_bind();
  // Wakes the waiter when the server ended for another reason.
  pthread_kill(signal_waiter.native_handle(), SIGTERM);
  signal_waiter.join();
  std::cerr << "rezevo-server: stopped" << std::endl;
  return ok ? 0 : 1;
}

}  // namespace rezevo::app
