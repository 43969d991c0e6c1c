// rezevo-server: reads the configuration, then either serves the HTTP API
// or runs one administrative command.
#include <curl/curl.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "admin/commands.h"
#include "app/server_app.h"
#include "config/config.h"

int main(int argc, char** argv) {
  using namespace rezevo;
  config::Config config;
  try {
    config = config::parse(std::vector<std::string>(argv + 1, argv + argc),
                           [](const std::string& name) -> std::optional<std::string> {
                             const char* v = std::getenv(name.c_str());
                             return v ? std::optional<std::string>(v) : std::nullopt;
                           });
  } catch (const config::ConfigError& e) {
    std::cerr << "rezevo-server: " << e.what() << '\n';
    return 2;
  }
  if (config.help) {
    std::cout << config::usage();
    return 0;
  }
  if (sodium_init() < 0) {
    std::cerr << "rezevo-server: libsodium could not start\n";
    return 1;
  }
  // Once, before any thread starts: libcurl's global set-up is not thread-safe.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::error_code ec;
  std::filesystem::create_directories(config.data_dir, ec);
  if (ec) {
    std::cerr << "rezevo-server: cannot create " << config.data_dir << ": " << ec.message() << '\n';
    return 1;
  }
  return config.command.empty() ? app::serve(config) : admin::run_command(config);
}
