/*
 * Builds and drives a company on a live test server for the notice tests. The constructor starts
 * the server with mail, registers the company, verifies it through the confirmation mail, signs in
 * the admin and pushes a service and a worksheet. Later API calls carry the admin's token to push
 * sync ops, read records and notice history, and poll until notices leave the waiting state or a
 * run is noted. Restarts replace both the server process and its client on the same temporary
 * folders, so the database and mail folder outlive each process. Free functions pick headers,
 * bodies, tokens and base64 attachments out of raw .eml text and turn PDFs into text with
 * pdftotext.
 */
#include "notices/notices_fixture.h"

#include <sodium.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "store/store.h"
#include "support/accounts.h"

namespace rezevo::test {

using nlohmann::json;

namespace {

// Formats a moment as its UTC date, YYYY-MM-DD; the ten characters plus the terminator fill the
// eleven-byte buffer.
std::string utc_date(std::time_t at) {
  std::tm tm{};
  gmtime_r(&at, &tm);
  char text[11];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

NoticeCompany::NoticeCompany(const std::string& company_name) {
  // Mail must be on here, because the verification token is taken from the link in the
  // confirmation mail that lands in the folder.
  start(true);
  if (api_->post("/auth/register-company", registration(company_name, "ann@example.com")).status !=
      201)
    throw std::runtime_error("register-company refused");
  std::vector<std::string> seen;
  const auto mail = wait_for_mail(server_->mail_dir(), seen);
  if (!mail) throw std::runtime_error("no confirmation mail");
  if (api_->post("/auth/verify-email", {{"token", link_token(*mail, "verify")}}).status != 200)
    throw std::runtime_error("verify-email refused");
  // The session token authorises the later admin calls, and the tenant id scopes the direct ledger
  // writes in add_ledger.
  const auto session = sign_in(*api_, "ann@example.com");
  admin_ = session.token;
  company_ = session.tenant_id;
  // add_customer's jobs point at service "svc" and its worksheet rows at worksheet "ws", so both
  // must exist before any customer is added.
  put("service", "svc", {{"name", "Window cleaning"}});
  put("worksheet", "ws", {{"name", "Tomorrow"}, {"position", 1}});
}

// Each start makes a new process on dirs_, so the database and mail folder carry over. The client
// is rebuilt for the new process's port.
void NoticeCompany::start(bool with_mail, std::vector<std::string> extra) {
  server_ = std::make_unique<ServerProcess>(dirs_, std::move(extra), with_mail);
  api_ = std::make_unique<Api>(server_->port());
}

std::unique_ptr<ServerProcess> NoticeCompany::another_server() {
  return std::make_unique<ServerProcess>(dirs_, std::vector<std::string>{}, true);
}

// The client is dropped before the process object, and both before start makes their successors.
// When hard, the server is killed outright rather than asked to stop.
void NoticeCompany::restart(bool with_mail, bool hard) {
  if (hard)
    server_->kill_hard();
  else
    server_->terminate();
  api_.reset();
  server_.reset();
  start(with_mail);
}

// Stops gently and starts without the mail folder, passing --smtp so outgoing mail goes to the
// given local port.
void NoticeCompany::restart_with_smtp(int port) {
  server_->terminate();
  api_.reset();
  server_.reset();
  start(false, {"--smtp", "smtp://127.0.0.1:" + std::to_string(port)});
}

// Wraps one op in a push at schema version 3 and returns that op's result. A push refused as a
// whole throws with the reply body, while a refused op only comes back as a result.
json NoticeCompany::push_op(const json& op) {
  const auto r =
      api_->post("/sync/push", {{"schema_version", 3}, {"ops", json::array({op})}}, admin_);
  if (r.status != 200) throw std::runtime_error("push: " + r.body);
  return r.json.at("results").at(0);
}

void NoticeCompany::put(const std::string& entity, const std::string& uuid, const json& patch) {
  // ops_ is pre-incremented and never reset, so ids run op-1, op-2 and onward without repeating,
  // even across restarts.
  const auto result = push_op({{"op_id", "op-" + std::to_string(++ops_)},
                               {"entity", entity},
                               {"uuid", uuid},
                               {"op", "upsert"},
                               {"patch", patch}});
  if (result.at("status") != "ok") throw std::runtime_error("refused: " + result.dump());
}

void NoticeCompany::remove(const std::string& entity, const std::string& uuid) {
  const auto result = push_op({{"op_id", "op-" + std::to_string(++ops_)},
                               {"entity", entity},
                               {"uuid", uuid},
                               {"op", "delete"}});
  if (result.at("status") != "ok") throw std::runtime_error("refused: " + result.dump());
}

// Pulls every change of the entity since 0, up to 5000, and keeps the last one with the uuid. It
// returns a null json when none matches.
json NoticeCompany::record(const std::string& entity, const std::string& uuid) {
  const auto r =
      api_->get("/sync/pull?schema_version=3&since=0&limit=5000&entities=" + entity, admin_);
  json found;
  for (const auto& c : r.json.at("changes"))
    if (c.at("uuid") == uuid) found = c;
  return found;
}

// With no email, no contact is made; with no language, the key is left out. For example, id "anna"
// gives job "anna-job", due tomorrow every 4 weeks, and row "anna-row" at position 1.
void NoticeCompany::add_customer(const NoticeCustomer& c, std::int64_t price_pence) {
  json customer = {{"name", c.name}, {"notices_email", c.notices}};
  if (!c.language.empty()) customer["language"] = c.language;
  put("customer", c.id, customer);
  if (!c.email.empty())
    put("contact", c.id + "-contact",
        {{"customer", c.id}, {"first_name", c.name}, {"email", c.email}, {"is_primary", true}});
  put("job", c.id + "-job",
      {{"customer", c.id},
       {"service", "svc"},
       {"price_pence", price_pence},
       {"frequency_weeks", 4},
       {"next_due", tomorrow()},
       {"status", "Active"}});
  put("worksheet_item", c.id + "-row",
      {{"worksheet", "ws"}, {"job", c.id + "-job"}, {"position", 1}});
}

// Writes ledger rows straight into the server's database, bypassing the API, in one transaction
// for the company's tenant; the rows land only when commit runs.
void NoticeCompany::add_ledger(const std::vector<store::LedgerEntry>& rows) {
  const auto store = store::open_store(server_->database());
  const auto tx = store->sync_records().write(company_);
  tx->ledger().add_many(rows);
  tx->commit();
}

json NoticeCompany::save_settings(const json& settings) {
  // PUT goes through the raw send call, so the bearer token and JSON content type are set by hand.
  const auto r =
      api_->send("PUT", "/company/notices", settings.dump(),
                 {{"Authorization", "Bearer " + admin_}, {"Content-Type", "application/json"}});
  if (r.status != 200) throw std::runtime_error("settings refused: " + r.body);
  return r.json;
}

json NoticeCompany::history(const std::string& customer) {
  return api_->get("/customers/" + customer + "/notices", admin_).json.at("notices");
}

// Polls every 100 ms. Each pass reads each customer's whole history and returns only when none of
// their notices is waiting; an empty list returns on the first pass.
void NoticeCompany::wait_until_settled(const std::vector<std::string>& customers, int timeout_s) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  while (std::chrono::steady_clock::now() < until) {
    bool waiting = false;
    for (const auto& c : customers)
      for (const auto& n : history(c)) waiting = waiting || n.at("status") == "waiting";
    if (!waiting) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  throw std::runtime_error("notices still waiting");
}

Reply NoticeCompany::send_statement(const std::string& customer, const std::string& request) {
  return api_->post("/customers/" + customer + "/statement", {{"request", request}}, admin_);
}

void NoticeCompany::wait_for_run(int timeout_s) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  while (std::chrono::steady_clock::now() < until) {
    // Done as soon as last_run_at is non-null; it does not tell which run set it.
    if (!api_->get("/company/notices", admin_).json.at("last_run_at").is_null()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  throw std::runtime_error("no run noted");
}

std::vector<std::string> NoticeCompany::mail_to(const std::string& address) {
  std::vector<std::string> out;
  std::error_code ec;
  // A mail folder that cannot be listed yields an empty list through the error code instead of
  // throwing. Only .eml files are read, and the To value must match exactly.
  for (const auto& entry : std::filesystem::directory_iterator(server_->mail_dir(), ec)) {
    if (entry.path().extension() != ".eml") continue;
    auto text = read_all(entry.path());
    if (header_of(text, "To") == address) out.push_back(std::move(text));
  }
  return out;
}

std::string NoticeCompany::today() {
  return utc_date(std::time(nullptr));
}

std::string NoticeCompany::tomorrow() {
  // Adds 86400 seconds, then takes the UTC date.
  return utc_date(std::time(nullptr) + 24 * 3600);
}

std::string header_of(const std::string& message, const std::string& name) {
  // Only the head, up to the first blank line, is searched. The leading CRLF lets the first header
  // match like the rest and keeps "To" from matching inside "Reply-To". The value stops at the
  // next CRLF, so folded continuation lines are left out.
  const auto head = message.substr(0, message.find("\r\n\r\n"));
  const std::string key = "\r\n" + name + ": ";
  const auto framed = "\r\n" + head;
  const auto at = framed.find(key);
  if (at == std::string::npos) return "";
  const auto start = at + key.size();
  return framed.substr(start, framed.find("\r\n", start) - start);
}

std::string body_of(const std::string& message) {
  const auto at = message.find("\r\n\r\n");
  // Skips the four bytes of the blank line; a message with no blank line gives "".
  return at == std::string::npos ? "" : message.substr(at + 4);
}

std::string unsubscribe_token(const std::string& message) {
  const std::string marker = "/notices/unsubscribe?token=";
  const auto at = message.find(marker);
  if (at == std::string::npos) return "";
  const auto start = at + marker.size();
  // The token runs to the first space, CR, LF or '>', or to the end of the message when none
  // follows.
  const auto end = message.find_first_of(" \r\n>", start);
  return message.substr(start, end - start);
}

std::string attachment_of(const std::string& message) {
  // Only the first base64 part is read, from after its blank line up to the next boundary line.
  const std::string marker = "Content-Transfer-Encoding: base64\r\n\r\n";
  const auto start = message.find(marker);
  if (start == std::string::npos) return "";
  const auto from = start + marker.size();
  const auto end = message.find("\r\n--", from);
  const std::string text = message.substr(from, end - from);
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  // sodium skips the CR and LF characters between base64 lines. The buffer is sized to the text,
  // which is never shorter than its decoding, and is then cut to the decoded length.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), "\r\n", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    throw std::runtime_error("the attachment is not base64");
  bytes.resize(length);
  return bytes;
}

std::string pdf_text(const std::string& pdf) {
  std::string pattern = (std::filesystem::temp_directory_path() / "statement-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place and creates a fresh folder, so concurrent calls do not
  // share files.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  const std::filesystem::path dir = pattern;
  const auto file = dir / "statement.pdf";
  const auto text = dir / "statement.txt";
  {
    // The inner block closes the stream, so the PDF is flushed to disk before pdftotext reads it.
    std::ofstream out(file, std::ios::binary);
    out << pdf;
  }
  // -layout keeps the text in page order with its columns, which the statement tests depend on
  // when matching rows in sequence.
  const auto command = "pdftotext -layout '" + file.string() + "' '" + text.string() + "'";
  const int status = std::system(command.c_str());
  // The text is read and the folder removed before the status is checked, so a failed run leaves
  // no files behind.
  auto out = read_all(text);
  std::filesystem::remove_all(dir);
  if (status != 0) throw std::runtime_error("pdftotext failed");
  return out;
}

}  // namespace rezevo::test
